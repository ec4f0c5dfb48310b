// Patterns: every form, as node shapes, printed back exactly.
#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax_test_util.h"

namespace fastmoor::syntax {
namespace {

using testing::pat;
using testing::prints_back;
using testing::shape;

// `shape` is the expected text for the whole pattern. Inside the tests `c.shape` is this member
// and plain `shape(..)` the printing helper.
struct Case {
  const char* code;
  const char* shape;
};

// A lone name is a `PatIdent` even where it may mean a constant, as in `A | B | C`, because syntax
// alone cannot tell. As the end of a range, where a binding cannot stand, the same name becomes a
// `PatPath`.
TEST(ParsePat, EveryForm) {
  // Near neighbours are listed together since one token changes the kind: `(a)` is a `PatParen`,
  // `(a,)` a one-element `PatTuple`. `-1` is a single `PatLit`, sign included, and the one token
  // `&&` makes two nested references. A range with one end has one child, so `1..` and `..5` share
  // a shape.
  const Case cases[] = {
      // bindings
      {"x", "PatIdent"},
      {"ref x", "PatIdent"},
      {"mut x", "PatIdent"},
      {"ref mut x", "PatIdent"},
      {"r#type", "PatIdent"},
      {"x @ Some(_)", "PatIdent[PatTupleStruct[Path PatTupleStructBody[PatWild]]]"},
      {"x @ 1..=5", "PatIdent[PatRange[PatLit PatLit]]"},
      {"all @ ..", "PatIdent[PatRest]"},
      // wildcard and rest
      {"_", "PatWild"},
      {"(a, ..)", "PatTuple[PatIdent PatRest]"},
      // literals, negative ones included
      {"1", "PatLit"},
      {"-1", "PatLit"},
      {"'a'", "PatLit"},
      {"\"s\"", "PatLit"},
      {"b'x'", "PatLit"},
      {"1.5e3", "PatLit"},
      {"true", "PatLit"},
      // ranges
      {"1..=5", "PatRange[PatLit PatLit]"},
      {"'a'..='z'", "PatRange[PatLit PatLit]"},
      {"-5..=-1", "PatRange[PatLit PatLit]"},
      {"1..5", "PatRange[PatLit PatLit]"},
      {"1..", "PatRange[PatLit]"},
      {"..=5", "PatRange[PatLit]"},
      {"..5", "PatRange[PatLit]"},
      {"0...9", "PatRange[PatLit PatLit]"},
      {"A::MIN..=0", "PatRange[PatPath[Path] PatLit]"},
      {"A..=B", "PatRange[PatPath[Path] PatPath[Path]]"},
      {"<T>::MIN..=<T>::MAX", "PatRange[PatPath[QSelf[TypePath[Path]] Path] PatPath[QSelf[TypePath[Path]] Path]]"},
      {"(1.., 2)", "PatTuple[PatRange[PatLit] PatLit]"},
      // paths
      {"A::B", "PatPath[Path]"},
      {"::a::B", "PatPath[Path]"},
      {"Self", "PatPath[Path]"},
      {"<T as Tr>::C", "PatPath[QSelf[TypePath[Path] Path] Path]"},
      {"E::<u8>::V", "PatPath[Path]"},
      // structs
      {"S { a, b: p, ref c, mut d, ref mut e, .. }",
       "PatStruct[Path PatStructBody[FieldPat[PatIdent] FieldPat[PatIdent] FieldPat[PatIdent] FieldPat[PatIdent] "
       "FieldPat[PatIdent] PatRest]]"},
      {"S { 0: x, 1: _ }", "PatStruct[Path PatStructBody[FieldPat[PatIdent] FieldPat[PatWild]]]"},
      {"S {}", "PatStruct[Path PatStructBody]"},
      {"E::V { #[cfg(a)] x, .. }", "PatStruct[Path PatStructBody[FieldPat[Attribute[AttrContent[Path]] PatIdent] PatRest]]"},
      {"Self { a }", "PatStruct[Path PatStructBody[FieldPat[PatIdent]]]"},
      // tuple structs
      {"S(a, .., b)", "PatTupleStruct[Path PatTupleStructBody[PatIdent PatRest PatIdent]]"},
      {"S()", "PatTupleStruct[Path PatTupleStructBody]"},
      {"<S>::V(x)", "PatTupleStruct[QSelf[TypePath[Path]] Path PatTupleStructBody[PatIdent]]"},
      // tuples and parentheses
      {"()", "PatTuple"},
      {"(a,)", "PatTuple[PatIdent]"},
      {"(a, b)", "PatTuple[PatIdent PatIdent]"},
      {"(..)", "PatTuple[PatRest]"},
      {"(a)", "PatParen[PatIdent]"},
      {"(A | B)", "PatParen[PatOr[PatIdent PatIdent]]"},
      // slices
      {"[a, .., b]", "PatSlice[PatIdent PatRest PatIdent]"},
      {"[first, rest @ ..]", "PatSlice[PatIdent PatIdent[PatRest]]"},
      {"[]", "PatSlice"},
      // references
      {"&x", "PatReference[PatIdent]"},
      {"&mut x", "PatReference[PatIdent]"},
      {"&&x", "PatReference[PatReference[PatIdent]]"},
      {"&&mut x", "PatReference[PatReference[PatIdent]]"},
      {"&(a, b)", "PatReference[PatTuple[PatIdent PatIdent]]"},
      // alternatives, a leading `|` allowed at the top
      {"A | B | C", "PatOr[PatIdent PatIdent PatIdent]"},
      {"| A | B", "PatOr[PatIdent PatIdent]"},
      {"Some(1 | 2)", "PatTupleStruct[Path PatTupleStructBody[PatOr[PatLit PatLit]]]"},
      {"Some(| 1 | 2)", "PatTupleStruct[Path PatTupleStructBody[PatOr[PatLit PatLit]]]"},
      // macros and const blocks
      {"m!(x)", "PatMacro[Macro[Path]]"},
      {"a::m![x]", "PatMacro[Macro[Path]]"},
      {"const { N + 1 }", "PatConst[Block[StmtExpr[ExprBinary[ExprPath[Path] ExprLit]]]]"},
  };
  for (const Case& c : cases) {
    Node p = pat(c.code);
    EXPECT_EQ(shape(p), c.shape) << c.code;
    // This tells apart what the shape does not: `ref x` from `mut x`, `1..=5` from `1..5`, or a
    // leading `|` from none.
    EXPECT_TRUE(prints_back(p, c.code)) << c.code;
  }
}

TEST(ParsePat, ParametersHaveNoTopLevelAlternatives) {
  // In a closure the `|` after a parameter closes the list.
  Node e = testing::expr("|a, (b | c): u8| a");
  // The second parameter may hold alternatives because they stand in parentheses, which gives
  // `PatParen[PatOr[..]]` under the `PatType`. The bare `|` after `u8` ends the parameters, and
  // `a` is the closure's body.
  EXPECT_EQ(shape(e), "ExprClosure[ClosureParams[PatIdent PatType[PatParen[PatOr[PatIdent PatIdent]] "
                      "TypePath[Path]]] ExprPath[Path]]");
  // `let` takes one pattern without alternatives.
  auto r = parse_block_contents(testing::tokens("let A | B = x;"));
  // Fatal, as there is no error to read when the parse succeeds.
  ASSERT_FALSE(r.ok());
  // The pattern ends after `A`, so the parser meets the `|` where the statement should already be
  // over. The message therefore speaks of the missing `;` and not of the pattern.
  EXPECT_EQ(r.error().message, "expected `;`");
}

// The messages are compared in full, so rewording one in the parser means changing it here as
// well.
TEST(ParsePat, Rejected) {
  struct Bad {
    const char* code;
    const char* message;
  };
  // A keyword is named in the message, while other wrong tokens just give what was expected.
  // `1..=` fails because an inclusive range needs its end, although `1..` is accepted above. After
  // `ref` a name must follow, and after `-` a literal.
  const Bad cases[] = {
      {"fn", "expected identifier, found keyword `fn`"},
      {"box x", "expected identifier, found keyword `box`"},
      {"ref 1", "expected identifier"},
      {"- x", "expected literal"},
      {"1..=", "unexpected end of input, expected pattern"},
      {"S { a b }", "expected `,`"},
      {"{ a }", "expected pattern"},
  };
  // An input that is wrongly accepted ends the whole test at that row, while a wrong message is
  // noted and the loop goes on.
  for (const Bad& c : cases) {
    auto r = parse_pat(testing::tokens(c.code));
    ASSERT_FALSE(r.ok()) << c.code;
    EXPECT_EQ(r.error().message, c.message) << c.code;
  }
}

}  // namespace
}  // namespace fastmoor::syntax
