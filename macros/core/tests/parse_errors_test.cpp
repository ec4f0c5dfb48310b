// Syntax errors: the messages and the source ranges they cover, the end of
// input inside groups and at top level, and the nesting limits.
#include <string>

#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax_test_util.h"

namespace fastmoor::syntax {
namespace {

using testing::Source;

// Parses `code` as block contents, an expression, or a file, and returns the error.
enum class As { Block, Expr, File };

// Picks the parser by `as` and hands back its error. Code that parses by mistake is recorded with
// ADD_FAILURE, which does not stop the test, so a default error is returned and the caller goes on
// with its other cases.
SyntaxError error_of(const Source& src, As as) {
  Result<Node> r = as == As::Block  ? parse_block_contents(src.tokens())
                   : as == As::Expr ? parse_expr(src.tokens())
                                    : parse_file(src.tokens());
  if (r.ok()) {
    ADD_FAILURE() << "parses: " << src.text;
    return SyntaxError{};
  }
  return r.error();
}

// Each row checks the message and the source text under the error's range, so the right message at
// the wrong token still fails.
TEST(ParseErrors, MessagesAndSpans) {
  struct Case {
    // The entry point decides the message: left-over tokens after a whole expression are an
    // "unexpected token" (`a b`), while in a block the same spot asks for the `;` that ends the
    // statement (`f() g()`).
    As as;
    const char* code;
    const char* message;
    const char* at;  // the source text the error covers
  };
  // Puncts are single characters, so an error at an operator covers its first one: `!` for the
  // `!=` in `a == b != c`, `|` for the `||` in a let chain. `<call site>` is what `range` gives
  // when the error has no token of the source to point at, as after `mod m`.
  const Case cases[] = {
      {As::File, "struct 1;", "expected identifier", "1"},
      {As::File, "fn 1() {}", "expected identifier", "1"},
      {As::Block, "let fn = 1;", "expected identifier, found keyword `fn`", "fn"},
      {As::File, "struct match;", "expected identifier, found keyword `match`", "match"},
      {As::File, "struct S { a: u8, _: u8 }", "expected identifier, found keyword `_`", "_"},
      {As::File, "union U { _: u8 }", "expected identifier, found keyword `_`", "_"},
      {As::Expr, "x.match", "expected identifier, found keyword `match`", "match"},
      {As::Expr, "if let Some(x) y {}", "expected `=`", "y"},
      {As::Expr, "f(a b)", "expected `,`", "b"},
      {As::Expr, "[a b]", "expected `,`", "b"},
      {As::Expr, "S { a: 1 b: 2 }", "expected `,`", "b"},
      {As::Expr, "a b", "unexpected token", "b"},
      {As::Expr, "(a) (b) c", "unexpected token", "c"},
      {As::File, "fn f() {} ;", "expected item", ";"},
      {As::File, "pub m!();", "expected item", "m"},
      // the `crate` visibility is gone from the language
      {As::File, "crate struct S;", "expected item", "crate"},
      {As::File, "struct S { crate a: u8 }", "expected identifier, found keyword `crate`", "crate"},
      {As::Block, "let x = 1 let y = 2;", "expected `;`", "let"},
      {As::Block, "f() g()", "expected `;`", "g"},
      {As::Expr, "match x { a b }", "expected `=>`", "b"},
      {As::Expr, "match x { a => 1 b => 2 }", "expected `,`", "b"},
      {As::Expr, "a < b < c", "comparison operators cannot be chained", "<"},
      {As::Expr, "a == b != c", "comparison operators cannot be chained", "!"},
      {As::Expr, "x = fn", "expected expression, found keyword `fn`", "fn"},
      {As::Expr, "x + ;", "expected expression", ";"},
      {As::Block, "let = 1;", "expected pattern", "="},
      {As::Block, "let x: = 1;", "expected type", "="},
      {As::Expr, "x.f::<u8>", "unexpected end of input, expected `(`", "<call site>"},
      {As::Expr, "'a: x", "expected `while`, `for`, `loop` or `{` after a label", "x"},
      {As::File, "use a::{b c};", "expected `,`", "c"},
      {As::File, "trait T { fn f() }", "unexpected end of input, expected `{`", "}"},
      {As::File, "mod m", "unexpected end of input, expected `;`", "<call site>"},
      {As::File, "m! {};", "expected item", ";"},
      {As::Block, "let x = S {} else { return };",
       "right curly brace `}` before `else` in a `let...else` statement not allowed", "else"},
      {As::Expr, "if let A = a || b {}", "`||` operators are not supported in let chain conditions", "|"},
      {As::Expr, "x.await()", "incorrect use of `await`", "("},
      {As::Expr, "a<-b", "unexpected token", "<"},
      // after a where clause, only a body or `;` may follow
      {As::File, "struct S<T> where T: Copy = 5;", "expected `{` or `;` after where clause", "="},
      {As::File, "struct S<T> = 5;", "expected `where`, `{`, `(`, or `;` after struct name", "="},
      // the 2015-edition names stay keywords where the keyword fits
      {As::Expr, "async move x", "expected `{`", "x"},
  };
  for (const Case& c : cases) {
    Source src(c.code);
    // The error holds span ids, not text. They mean something only together with the `Source` they
    // came from, so `src` has to be the same object in the parse and in the `range` call below.
    SyntaxError e = error_of(src, c.as);
    EXPECT_EQ(e.message, c.message) << c.code;
    EXPECT_EQ(src.range(e), c.at) << c.code;
  }
}

// The place depends on where the tokens run out. `f(a +)` and `a +` give the same message, but the
// first still has a `)` to underline and the second has nothing left, so it falls back to the call
// site.
TEST(ParseErrors, EndOfInputPointsAtTheClosingDelimiter) {
  struct Case {
    As as;
    const char* code;
    const char* message;
    const char* at;
  };
  const Case cases[] = {
      // inside a group: at its closing delimiter
      {As::Expr, "f(a +)", "unexpected end of input, expected expression", ")"},
      {As::Expr, "f(if x)", "unexpected end of input, expected `{`", ")"},
      {As::Expr, "[x;]", "unexpected end of input, expected expression", "]"},
      {As::Block, "{ let x = }", "unexpected end of input, expected expression", "}"},
      {As::Expr, "S { a: }", "unexpected end of input, expected expression", "}"},
      {As::Expr, "match x { a => }", "unexpected end of input, expected expression", "}"},
      // at top level: the call site
      {As::Expr, "a +", "unexpected end of input, expected expression", "<call site>"},
      {As::Block, "let x = 1", "unexpected end of input, expected `;`", "<call site>"},
      {As::Expr, "if x", "unexpected end of input, expected `{`", "<call site>"},
  };
  for (const Case& c : cases) {
    Source src(c.code);
    SyntaxError e = error_of(src, c.as);
    EXPECT_EQ(e.message, c.message) << c.code;
    EXPECT_EQ(src.range(e), c.at) << c.code;
  }
}

// `open` × n, `middle`, `close` × n.
std::string nested(const std::string& open, const std::string& middle, const std::string& close, int n) {
  // `close` is repeated as it stands, not mirrored: ("Vec<", "u8", ">", 2) gives `Vec<Vec<u8>>`.
  // An empty `close` makes a prefix chain, ("-", "x", "", 2) being `--x`, and an empty `open` a
  // postfix chain, ("", "x", ".f()", 2) being `x.f().f()`.
  std::string s;
  for (int i = 0; i < n; ++i) s += open;
  s += middle;
  for (int i = 0; i < n; ++i) s += close;
  return s;
}

// Recursion without a limit could use up the stack on such input and take the whole process down,
// so the parser has to stop with an ordinary error for each construct that can contain itself.
TEST(ParseErrors, DeepNestingIsAnErrorNotACrash) {
  const int n = 10000;
  struct Case {
    As as;
    std::string code;
  };
  // The postfix chains and the `else if` chain belong here although no bracket nests in them:
  // every further link puts the tree so far, or the rest of it, one level deeper.
  const Case cases[] = {
      {As::Expr, nested("(", "x", ")", n)},
      {As::Expr, nested("[", "x", "]", n)},
      {As::Expr, nested("{", "x", "}", n)},
      {As::Expr, nested("-", "x", "", n)},
      {As::Expr, nested("!", "x", "", n)},
      {As::Expr, nested("&", "x", "", n)},
      {As::Expr, nested("|a| ", "x", "", n)},
      {As::Expr, nested("return ", "x", "", n)},
      {As::Expr, nested("x = ", "x", "", n)},
      {As::Expr, nested("", "x", ".f()", n)},
      // left-nested casts (a run of one binary level is one node, not a nesting)
      {As::Expr, nested("", "x", " as u8", n)},
      {As::Expr, nested("f(", "x", ")", n)},
      {As::Expr, "if a {}" + nested(" else if a {}", "", "", n)},
      {As::Expr, nested("if a { ", "x", " }", n)},
      {As::Expr, nested("match x { _ => ", "x", " }", n)},
      {As::Block, "let x: " + nested("&", "u8", "", n) + ";"},
      {As::Block, "let x: " + nested("Vec<", "u8", ">", n) + ";"},
      {As::Block, "let x: " + nested("(", "u8", ",)", n) + ";"},
      {As::Block, "let " + nested("(", "x", ")", n) + " = y;"},
      {As::Block, "let " + nested("S(", "x", ")", n) + " = y;"},
      {As::Block, "let " + nested("&", "x", "", n) + " = y;"},
      {As::File, nested("mod m { ", "", "}", n)},
      {As::File, "use " + nested("a::{", "b", "}", n) + ";"},
  };
  for (const Case& c : cases) {
    Source src(c.code);
    // The lexer has to get through the same depth first, so that the error checked below is the
    // parser's. Only 40 characters are printed on failure, as the first case alone is 20,001 long.
    ASSERT_FALSE(src.lexed.error) << c.code.substr(0, 40);
    SyntaxError e = error_of(src, c.as);
    EXPECT_EQ(e.message, "nesting too deep: recursion limit reached") << c.code.substr(0, 40);
  }
}

TEST(ParseErrors, AThousandLevelsParseAndOneMoreThanTheLimitIsAnError) {
  const int n = 1000;
  const std::string types[] = {nested("Option<", "u8", ">", n), nested("&", "u8", "", n),
                               nested("[", "u8", "; 1]", n), nested("(", "u8", ",)", n),
                               nested("<", "T", " as Tr>::X", n), nested("fn() -> ", "u8", "", n),
                               nested("Box<dyn Fn(", "u8", ")>", n / 2)};  // two levels each
  // The last entry repeats once, not `n` times: it is just `..x`.
  const std::string exprs[] = {nested("(", "x", ")", n), nested("-", "x", "", n), nested("f(", "x", ")", n),
                               nested("[", "x", "]", n), nested("x = ", "x", "", n), nested("..", "x", "", 1)};
  const std::string pats[] = {nested("Some(", "x", ")", n), nested("(", "x", ",)", n), nested("&", "x", "", n),
                              nested("[", "x", "]", n), nested("S { a: ", "x", " }", n)};
  // Turns the result into text, so that a failing comparison prints the parser's message. The
  // message is copied into a string because `r` ends with the call.
  auto ok = [](Result<Node> r) { return r.ok() ? std::string("ok") : std::string(r.error().message); };
  for (const std::string& code : types) EXPECT_EQ(ok(parse_type(testing::tokens(code))), "ok") << code.substr(0, 40);
  for (const std::string& code : exprs) EXPECT_EQ(ok(parse_expr(testing::tokens(code))), "ok") << code.substr(0, 40);
  for (const std::string& code : pats) EXPECT_EQ(ok(parse_pat(testing::tokens(code))), "ok") << code.substr(0, 40);
  // Past the limit: the error points at the first token beyond it.
  struct Case {
    std::string open;
    const char* middle;
    const char* close;
    // Default arguments do not apply through a function pointer, so the call below passes the span
    // itself.
    Result<Node> (*parse)(const TokenStream&, SpanId);
    const char* at;
  };
  const Case past[] = {
      {"Option<", "u8", ">", parse_type, "u8"},
      {"(", "x", ")", parse_expr, "x"},
      {"Some(", "x", ")", parse_pat, "x"},
  };
  for (const Case& c : past) {
    // The outermost type, expression or pattern is a level too.
    for (int levels : {kMaxDepth - 1, kMaxDepth}) {
      // If the limit were 3, two wrappers, `((x))`, would put `x` on level 3 and parse, while
      // three would put it on level 4 and fail there.
      Source src(nested(c.open, c.middle, c.close, levels));
      Result<Node> r = c.parse(src.tokens(), kCallSite);
      if (levels < kMaxDepth) {
        EXPECT_TRUE(r.ok()) << c.open;
        continue;
      }
      // ASSERT, since the checks after it read the error.
      ASSERT_FALSE(r.ok()) << c.open;
      EXPECT_EQ(r.error().message, "nesting too deep: recursion limit reached");
      // At the innermost type, expression or pattern: the first level past the limit.
      EXPECT_EQ(src.lexed.spans[r.error().start].begin, std::size_t(kMaxDepth) * c.open.size()) << c.open;
      // The offset above fixes the start: `kMaxDepth` copies of `open` come before the middle, 5
      // bytes each for `Some(`. The text fixes the end: one token, none of the closers.
      EXPECT_EQ(src.range(r.error()), c.at);
    }
  }
}

// The method and `else if` chains pass here with 1000 links, while 10,000 of them are an error
// above. The limit therefore has to stay between the two if it is ever changed.
TEST(ParseErrors, OrdinaryDepthsParse) {
  // Well inside the limits: real code nests far less deep than this.
  for (const std::string& code :
       {nested("(", "x", ")", 60), nested("", "x", ".f()", 1000), nested("", "x", " + x", 1000),
        "if a {}" + nested(" else if a {}", "", "", 1000), nested("{", "x", "}", 60)}) {
    EXPECT_TRUE(parse_expr(testing::tokens(code)).ok()) << code.substr(0, 40);
  }
}

}  // namespace
}  // namespace fastmoor::syntax
