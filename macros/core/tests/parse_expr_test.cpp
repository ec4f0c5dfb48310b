// Expressions: the precedence table, associativity, postfix forms, struct
// literal restrictions, closures, control flow, and statements around them.
#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax_test_util.h"

namespace fastmoor::syntax {
namespace {

using testing::block;
using testing::expr;
using testing::prints_back;
using testing::render_parens;
using testing::shape;

// Source text and its rendering with every operator expression in parentheses.
struct Rendering {
  // Parsed as one whole expression by `expr`, so a row cannot lean on statement rules such as a
  // leading `{` ending a statement.
  const char* code;
  // The nesting of the pairs is the tree. `x.0.1` gets one pair because both indices sit in a
  // single field node, while `a.b.c()` gets two. A closure's parameter list comes out spaced as
  // tokens, `| a |`.
  const char* parens;
};

// Grouping is checked as text: a row is parsed, rendered with its parentheses and compared. For `a
// - b - c` the left-associative tree gives `((a - b) - c)`; grouping from the right would give `(a
// - (b - c))` and fail the row.
TEST(ParseExpr, PrecedenceAndAssociativity) {
  // The order is Rust's, not C++'s: `a == b | c` groups as `(a == (b | c))`, since `|` binds
  // tighter than comparisons here. `&&x` at the start of an operand has to be read as two borrows,
  // `(&(&x))`, though the same characters between operands mean logical and.
  const Rendering cases[] = {
      // binary levels, strongest first, each left-associative
      {"a + b * c", "(a + (b * c))"},
      {"a * b + c", "((a * b) + c)"},
      {"a - b - c", "((a - b) - c)"},
      {"a / b % c * d", "(((a / b) % c) * d)"},
      {"a << b + c", "(a << (b + c))"},
      {"a & b << c", "(a & (b << c))"},
      {"a ^ b & c", "(a ^ (b & c))"},
      {"a | b ^ c", "(a | (b ^ c))"},
      {"a == b | c", "(a == (b | c))"},
      {"a && b == c", "(a && (b == c))"},
      {"a || b && c", "(a || (b && c))"},
      {"a && b || c && d", "((a && b) || (c && d))"},
      {"a >> b >= c", "((a >> b) >= c)"},
      // assignment and compound assignment: weakest, right-associative
      {"a = b = c", "(a = (b = c))"},
      {"a += b -= c", "(a += (b -= c))"},
      {"a <<= b >>= c | d", "(a <<= (b >>= (c | d)))"},
      {"a = b || c", "(a = (b || c))"},
      // `as` binds tighter than binary operators, looser than unary ones
      {"-x as u32", "((-x) as u32)"},
      {"!a as u8 + b", "(((!a) as u8) + b)"},
      {"x as u8 as u32", "((x as u8) as u32)"},
      {"a * b as i64", "(a * (b as i64))"},
      {"&x as *const T", "((&x) as *const T)"},
      // unary operators bind tighter than binary ones, postfix forms tighter still
      {"a * -b", "(a * (-b))"},
      {"!a == b", "((!a) == b)"},
      {"-a.b()", "(-(a.b()))"},
      {"*p.f = 1", "((*(p.f)) = 1)"},
      {"&mut *x", "(&mut (*x))"},
      {"&&x", "(&(&x))"},
      {"&raw const x.f", "(&raw const (x.f))"},
      {"&raw mut x", "(&raw mut x)"},
      {"--x", "(-(-x))"},
      // ranges sit between assignment and `||`, and take operands of any tighter level
      {"a..b", "(a..b)"},
      {"a..=b", "(a..=b)"},
      {"a..", "(a..)"},
      {"..b", "(..b)"},
      {"..=b", "(..=b)"},
      {"..", "(..)"},
      {"a + 1..b * 2", "((a + 1)..(b * 2))"},
      {"a || b..c && d", "((a || b)..(c && d))"},
      {"x = a..b", "(x = (a..b))"},
      {"..a || b", "(..(a || b))"},
      // postfix chains
      {"a.b.c()", "((a.b).c())"},
      {"f(x)[i]?", "(((f(x))[i])?)"},
      {"x.await?.y", "(((x.await)?).y)"},
      {"x.0.1", "(x.0.1)"},
      {"a.0 + t.1", "((a.0) + (t.1))"},
      // prefix forms that take the rest of the expression
      {"return a + b", "(return (a + b))"},
      {"x = |a| a + 1", "(x = (| a | (a + 1)))"},
      {"a || break", "(a || (break))"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the streamed source text names the
  // row that failed.
  for (const Rendering& c : cases) EXPECT_EQ(render_parens(expr(c.code)), c.parens) << c.code;
}

// Checks that a parsed tree still holds its source: separators, labels, turbofish and trailing
// commas must come back from printing. The expected tree is not spelled out here; grouping and
// node kinds are pinned by the tests around this one.
TEST(ParseExpr, PrintsBackExactly) {
  // The first row mixes the binary levels but puts `&&` or `||` between comparisons, because Rust
  // does not allow them to chain, as in `a == b == c`. `[1, 2, 3,]` and `(b,)` are there for their
  // commas: the first is optional, the second is what makes a tuple instead of a parenthesized
  // `b`.
  const char* cases[] = {
      "a + b * c - d / e % f << g >> h & i ^ j | k == l && m != n || o < p && q > r || s <= t && u >= v",
      "x.f::<u8, Vec<_>>(1, 2).g[0].0.1?.await",
      "<T as Tr>::f::<U>(x) + Vec::<u8>::new().len()",
      "S { a, b: 1, 0: c, ..base }",
      "async move { x.await }",
      "|x: u8, (a, b): (u8, u8)| -> u8 { x + a + b }",
      "async move |x| x",
      "move || ()",
      "[1, 2, 3,]",
      "[0u8; N + 1]",
      "(a, (b,), ())",
      "'outer: loop { break 'outer 1; continue 'outer; }",
      "'blk: { if a { break 'blk 1 } 2 }",
      "if let Some(x) = a && b && let Ok(y) = c { x } else if d { y } else { z }",
      "while let Some(x) = it.next() { f(x); }",
      "for (i, x) in v.iter().enumerate() { g(i, x) }",
      "match x { 0 | 1 => a, 2..=5 if y => b, _ => {} }",
      "unsafe { *p } + const { N } * 2",
      "vec![1, 2] == m!{x}",
      "_ = f()",
      "(a, _, ..) = t",
      "x as u8 as u32",
      "-1i32.pow(2)",
      "&raw const *p",
      "return",
      "break 'a",
  };
  // The same string is both the input and the expected output, so a new row needs only its source
  // text.
  for (const char* c : cases) EXPECT_TRUE(prints_back(expr(c), c)) << c;
}

// A shape lists node kinds with child nodes in brackets and leaves plain tokens out. `x.0.1`
// therefore shows only its base path, and operators, names and literal values cannot be told apart
// by these rows.
TEST(ParseExpr, Shapes) {
  struct Case {
    const char* code;
    const char* shape;
  };
  // Near-identical sources must part here: `(a)` is ExprParen but `(a,)` is ExprTuple, and the
  // shorthand field `a` is a bare FieldValue while `b: 1` has an ExprLit child. The arguments of
  // `m!(a, b)` stay unparsed, so just the macro's path appears. A lone name such as `A` in a match
  // arm is a PatIdent, since syntax alone cannot tell a constant from a binding.
  const Case cases[] = {
      {"x.f::<T>(a)", "ExprMethodCall[ExprPath[Path] AngleArgs[TypePath[Path]] CallArgs[ExprPath[Path]]]"},
      {"x.0.1", "ExprField[ExprPath[Path]]"},
      {"v[..]", "ExprIndex[ExprPath[Path] IndexArg[ExprRange]]"},
      {"(a)", "ExprParen[ExprPath[Path]]"},
      {"(a,)", "ExprTuple[ExprPath[Path]]"},
      {"()", "ExprTuple"},
      {"[x; 3]", "ExprRepeat[ExprPath[Path] ExprLit]"},
      {"S { a, b: 1, ..c }",
       "ExprStruct[Path StructBody[FieldValue FieldValue[ExprLit] ExprPath[Path]]]"},
      {"<S as T>::C { x }", "ExprStruct[QSelf[TypePath[Path] Path] Path StructBody[FieldValue]]"},
      {"<S>::f", "ExprPath[QSelf[TypePath[Path]] Path]"},
      {"m!(a, b)", "ExprMacro[Macro[Path]]"},
      {"if a {} else if b {} else {}", "ExprIf[ExprPath[Path] Block ElseBranch[ExprIf[ExprPath[Path] Block "
                                       "ElseBranch[Block]]]]"},
      {"if let Some(x) = a && b {}",
       "ExprIf[ExprBinary[ExprLet[PatTupleStruct[Path PatTupleStructBody[PatIdent]] ExprPath[Path]] "
       "ExprPath[Path]] Block]"},
      {"'a: while c {}", "ExprWhile[Label[Lifetime] ExprPath[Path] Block]"},
      {"for x in 0..n {}", "ExprForLoop[PatIdent ExprRange[ExprLit ExprPath[Path]] Block]"},
      {"loop {}", "ExprLoop[Block]"},
      {"match x { A => 1, B => {} C => 2 }",
       "ExprMatch[ExprPath[Path] MatchBody[Arm[PatIdent ExprLit] Arm[PatIdent ExprBlock[Block]] "
       "Arm[PatIdent ExprLit]]]"},
      {"|a, b: u8| a", "ExprClosure[ClosureParams[PatIdent PatType[PatIdent TypePath[Path]]] ExprPath[Path]]"},
      {"|| -> u8 { 1 }", "ExprClosure[ClosureParams ReturnType[TypePath[Path]] ExprBlock[Block[StmtExpr[ExprLit]]]]"},
      {"async { 1 }", "ExprAsync[Block[StmtExpr[ExprLit]]]"},
      {"const { 1 }", "ExprConst[Block[StmtExpr[ExprLit]]]"},
      {"break 'a 1", "ExprBreak[Lifetime ExprLit]"},
      {"continue 'a", "ExprContinue[Lifetime]"},
      {"_", "ExprInfer"},
      {"true", "ExprLit"},
      {"f(#[cfg(a)] x, y)", "ExprCall[ExprPath[Path] CallArgs[Attribute[AttrContent[Path]] ExprPath[Path] "
                            "ExprPath[Path]]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(expr(c.code)), c.shape) << c.code;
}

// The statements of a block as the kinds of their nodes.
std::string stmts(std::string_view code) { return shape(block(code)); }

// After `if`, `while`, `for ... in` and `match`, a path followed by `{` must leave that brace for
// the body. The rows are parsed as block contents so that whatever follows the body shows up as a
// further statement.
TEST(ParseExpr, StructLiteralsExcludedFromScrutinees) {
  struct Case {
    const char* code;
    const char* shape;
  };
  // In `while a < B {}`, reading `B {}` as a struct literal would leave the loop without a body.
  // `for i in 0.. {}` needs the same care: the range ends open, with one ExprLit child, and the
  // braces become the loop's block. The pattern in `if let S { a } = s {}` keeps its braces, as
  // only the expression side is restricted.
  const Case cases[] = {
      // `S {}` after `if x ==` is the `if`'s block, and the next braces a block statement
      {"if x == S {} {}", "Block[StmtExpr[ExprIf[ExprBinary[ExprPath[Path] ExprPath[Path]] Block]] "
                          "StmtExpr[ExprBlock[Block]]]"},
      {"match s { _ => {} }", "Block[StmtExpr[ExprMatch[ExprPath[Path] MatchBody[Arm[PatWild ExprBlock[Block]]]]]]"},
      {"for x in v {}", "Block[StmtExpr[ExprForLoop[PatIdent ExprPath[Path] Block]]]"},
      {"while a < B {}", "Block[StmtExpr[ExprWhile[ExprBinary[ExprPath[Path] ExprPath[Path]] Block]]]"},
      {"for i in 0.. {}", "Block[StmtExpr[ExprForLoop[PatIdent ExprRange[ExprLit] Block]]]"},
      {"if let S { a } = s {}",
       "Block[StmtExpr[ExprIf[ExprLet[PatStruct[Path PatStructBody[FieldPat[PatIdent]]] ExprPath[Path]] Block]]]"},
      // allowed again inside parentheses, brackets and braces
      {"if x == (S {}) {}",
       "Block[StmtExpr[ExprIf[ExprBinary[ExprPath[Path] ExprParen[ExprStruct[Path StructBody]]] Block]]]"},
      {"match [S { a }] {}", "Block[StmtExpr[ExprMatch[ExprArray[ExprStruct[Path StructBody[FieldValue]]] MatchBody]]]"},
      {"if f(S {}) {}", "Block[StmtExpr[ExprIf[ExprCall[ExprPath[Path] CallArgs[ExprStruct[Path StructBody]]] Block]]]"},
      {"if { S {} } == s {}",
       "Block[StmtExpr[ExprIf[ExprBinary[ExprBlock[Block[StmtExpr[ExprStruct[Path StructBody]]]] ExprPath[Path]] "
       "Block]]]"},
      // and everywhere outside a scrutinee
      {"let s = S { a: 1 };", "Block[StmtLocal[PatIdent ExprStruct[Path StructBody[FieldValue[ExprLit]]]]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(stmts(c.code), c.shape) << c.code;
}

// Position decides the meaning: `match x {} - 1` as a statement splits into a match and a negated
// literal, while after `let y =` the same text is one subtraction.
TEST(ParseExpr, BlockLikeStatements) {
  struct Case {
    const char* code;
    const char* shape;
  };
  // Shapes show no `;`, but its effect is visible: `loop {} ;` is one statement that takes the
  // semicolon, whereas `; ;` gives two StmtEmpty nodes. Visibility, Generics and WhereClause nodes
  // appear even where the source has none, so item shapes must list them. `union` and `const` are
  // decided by what follows: `union::f()` and `const { 1 }` are expressions, `union U` and `const
  // C` are items.
  const Case cases[] = {
      // a block-like expression that starts a statement ends it: no binary operator, call or index follows
      {"match x {} - 1", "Block[StmtExpr[ExprMatch[ExprPath[Path] MatchBody]] StmtExpr[ExprUnary[ExprLit]]]"},
      {"{ 1 } [0]", "Block[StmtExpr[ExprBlock[Block[StmtExpr[ExprLit]]]] StmtExpr[ExprArray[ExprLit]]]"},
      {"if a {} (b)", "Block[StmtExpr[ExprIf[ExprPath[Path] Block]] StmtExpr[ExprParen[ExprPath[Path]]]]"},
      {"unsafe { f() } *p = 1;",
       "Block[StmtExpr[ExprUnsafe[Block[StmtExpr[ExprCall[ExprPath[Path] CallArgs]]]]] "
       "StmtExpr[ExprAssign[ExprUnary[ExprPath[Path]] ExprLit]]]"},
      {"loop {} ;", "Block[StmtExpr[ExprLoop[Block]]]"},
      // but `.` and `?` continue it, and then it is an ordinary operand
      {"match x {}.len() + 1", "Block[StmtExpr[ExprBinary[ExprMethodCall[ExprMatch[ExprPath[Path] MatchBody] "
                               "CallArgs] ExprLit]]]"},
      {"unsafe { x }?;", "Block[StmtExpr[ExprTry[ExprUnsafe[Block[StmtExpr[ExprPath[Path]]]]]]]"},
      // not at the start of a statement, nothing is special
      {"let y = match x {} - 1;", "Block[StmtLocal[PatIdent ExprBinary[ExprMatch[ExprPath[Path] MatchBody] ExprLit]]]"},
      // macro statements: braces end one, parentheses need `;` or the block's end
      {"m! {} - 1", "Block[StmtMacro[Macro[Path]] StmtExpr[ExprUnary[ExprLit]]]"},
      {"m!() - 1", "Block[StmtExpr[ExprBinary[ExprMacro[Macro[Path]] ExprLit]]]"},
      {"m!(); n![x]", "Block[StmtMacro[Macro[Path]] StmtMacro[Macro[Path]]]"},
      {"m! {}.f()", "Block[StmtExpr[ExprMethodCall[ExprMacro[Macro[Path]] CallArgs]]]"},
      {"macro_rules! m { () => {} } m!();",
       "Block[StmtItem[ItemMacro[Macro[Path]]] StmtMacro[Macro[Path]]]"},
      // locals, items, empty statements, attributes
      {"let x;", "Block[StmtLocal[PatIdent]]"},
      {"let (a, b): (u8, u8) = t;", "Block[StmtLocal[PatTuple[PatIdent PatIdent] TypeTuple[TypePath[Path] "
                                    "TypePath[Path]] ExprPath[Path]]]"},
      {"let Some(x) = y else { return };",
       "Block[StmtLocal[PatTupleStruct[Path PatTupleStructBody[PatIdent]] ExprPath[Path] "
       "LocalElse[Block[StmtExpr[ExprReturn]]]]]"},
      {"; ;", "Block[StmtEmpty StmtEmpty]"},
      {"#![allow(x)] #[cfg(a)] f(); #[inline] fn g() {} struct S; x",
       "Block[Attribute[AttrContent[Path]] StmtExpr[Attribute[AttrContent[Path]] ExprCall[ExprPath[Path] CallArgs]] "
       "StmtItem[ItemFn[Attribute[AttrContent[Path]] Visibility Signature[Generics FnParams ReturnType WhereClause] "
       "Block]] StmtItem[ItemStruct[Visibility Generics WhereClause]] StmtExpr[ExprPath[Path]]]"},
      {"const { 1 }; const C: u8 = 1;",
       "Block[StmtExpr[ExprConst[Block[StmtExpr[ExprLit]]]] StmtItem[ItemConst[Visibility Generics "
       "TypePath[Path] ExprLit WhereClause]]]"},
      {"union::f(); union U { a: u8 }",
       "Block[StmtExpr[ExprCall[ExprPath[Path] CallArgs]] StmtItem[ItemUnion[Visibility Generics WhereClause "
       "FieldsNamed[Field[Visibility TypePath[Path]]]]]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(stmts(c.code), c.shape) << c.code;
  // A second pass is needed because shapes omit tokens: in `m!(); n![x]` both calls show as
  // StmtMacro although only the first has a `;`.
  for (const Case& c : cases) EXPECT_TRUE(prints_back(block(c.code), c.code)) << c.code;
}

// Whether `let` may appear depends on the surrounding context, which the parser must carry down
// through `&&` and drop inside delimiters.
TEST(ParseExpr, LetOnlyInConditions) {
  // The third row covers a match guard, which accepts `let` just as `if` and `while` conditions
  // do.
  for (const char* ok : {"if let A = a {}", "while let A = a && b {}", "match x { _ if let A = a => {} }"})
    EXPECT_TRUE(parse_expr(testing::tokens(ok)).ok()) << ok;
  // Parentheses work the opposite way from struct literals: they allow `S {}` inside a condition
  // again, but they take away the permission for `let`, so `if (let x = a) {}` is an error.
  for (const char* bad : {"let x = 1", "f(let x = 1)", "if (let x = a) {}"}) {
    // Calls `parse_expr` directly because the test needs the error result itself.
    auto r = parse_expr(testing::tokens(bad));
    // ASSERT, not EXPECT: the next line reads the error, which exists only if parsing failed.
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error().message, "expected expression, found `let` statement") << bad;
  }
}

}  // namespace
}  // namespace fastmoor::syntax

namespace fastmoor::syntax {
namespace {

// A long run of one level's operators is one node, as shallow as rustc sees
// it: 3,000 `+` (or `&&`, or mixed `+`/`-`) parse and print back unchanged.
TEST(ParseExpr, LongOperatorRunsAreOneLevel) {
  // Each string is appended whole, so ` - x + x` adds two operators per round, 6,000 in the end,
  // and checks that different operators of one level share a node.
  for (const char* op : {" + x", " && x", " - x + x", " << x"}) {
    std::string text = "x";
    for (int i = 0; i < 3000; ++i) text += op;
    // Kept in a variable because the printed tree is compared with these tokens below.
    TokenStream tokens = testing::tokens(text);
    auto e = parse_expr(tokens, kCallSite);
    ASSERT_TRUE(e.ok()) << op << ": " << e.error().message;
    EXPECT_EQ(e.value().kind, NodeKind::ExprBinary) << op;
    // 3,000 rounds after the first `x` give at least 3,001 operands, so the bound holds only if
    // they all hang directly off the root. A nested chain of pairs would leave the root with a
    // handful of children.
    EXPECT_GT(e.value().children.size(), 3000u) << op;
    // Both sides go through `to_string`, so spacing cannot differ and only the tokens count.
    EXPECT_EQ(to_string(to_tokens(e.value())), to_string(tokens)) << op;
  }
  // A `let` anywhere in a run of `&&` still makes it a `let` chain, which `||` may not join.
  for (const char* cond : {"a && b && let x = y && c", "let x = y && a && b", "a && let x = y"}) {
    // The first text becomes `if a && b && let x = y && c || d {}`. The three conditions put the
    // `let` in the middle, at the start and at the end of the run, so noticing it only as the
    // first operand would not be enough.
    std::string text = std::string("if ") + cond + " || d {}";
    auto e = parse_expr(testing::tokens(text), kCallSite);
    ASSERT_FALSE(e.ok()) << text;
    EXPECT_EQ(e.error().message, std::string(diag_text(Diag::OrInLetChain))) << text;
    // The same condition without `|| d` must parse, which shows that the error above comes from
    // the `||` and not from where the `let` stands.
    std::string fine = std::string("if ") + cond + " {}";
    EXPECT_TRUE(parse_expr(testing::tokens(fine), kCallSite).ok()) << fine;
  }
}

}  // namespace
}  // namespace fastmoor::syntax
