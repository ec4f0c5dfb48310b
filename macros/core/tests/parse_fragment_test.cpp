// Invisible groups, as a user's `macro_rules!` hands over `$e:expr`, `$t:ty`,
// `$p:pat`, `$i:item`, `$s:stmt`, `$b:block`, `$path:path` and `$l:literal`:
// their content parses as one node wrapped in a group node, which prints the
// invisible delimiters back. `⟦` and `⟧` in the texts below stand for them.
#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax_test_util.h"

namespace fastmoor::syntax {
namespace {

using testing::render_parens;
using testing::shape;
using testing::with_groups;

enum class As { Expr, Type, Pat, Block, File };

Node parse_as(const TokenStream& t, As as) {
  Result<Node> r = as == As::Expr    ? parse_expr(t)
                   : as == As::Type  ? parse_type(t)
                   : as == As::Pat   ? parse_pat(t)
                   : as == As::Block ? parse_block_contents(t)
                                     : parse_file(t);
  if (!r.ok()) {
    ADD_FAILURE() << r.error().message;
    return Node(NodeKind::Verbatim);
  }
  return r.take();
}

TEST(ParseFragment, GroupsParseAsOneNodeOfTheirCategory) {
  struct Case {
    As as;
    const char* code;
    const char* shape;
  };
  const Case cases[] = {
      // `$e:expr` keeps its own precedence inside the group
      {As::Expr, "⟦a + b⟧ * c", "ExprBinary[ExprGroup[ExprBinary[ExprPath[Path] ExprPath[Path]]] ExprPath[Path]]"},
      {As::Expr, "⟦x⟧.f(⟦1⟧)", "ExprMethodCall[ExprGroup[ExprPath[Path]] CallArgs[ExprGroup[ExprLit]]]"},
      {As::Expr, "-⟦-1⟧", "ExprUnary[ExprGroup[ExprUnary[ExprLit]]]"},
      // `$path` before braces is a struct literal whose path is the group
      {As::Expr, "⟦a::S⟧ { x: 1 }", "ExprStruct[Path StructBody[FieldValue[ExprLit]]]"},
      {As::Expr, "⟦Vec<u8>⟧", "ExprGroup[ExprPath[Path]]"},
      {As::Expr, "⟦S⟧(1)", "ExprCall[ExprGroup[ExprPath[Path]] CallArgs[ExprLit]]"},
      {As::Expr, "⟦x as Vec<u8>⟧", "ExprGroup[ExprCast[ExprPath[Path] TypePath[Path]]]"},
      // `$t:ty`
      {As::Type, "Vec<⟦u8⟧>", "TypePath[Path]"},
      {As::Type, "&⟦dyn Tr + Send⟧", "TypeRef[TypeGroup[TypeTraitObject[TraitBound[Path] TraitBound[Path]]]]"},
      {As::Expr, "<⟦T⟧>::f()", "ExprCall[ExprPath[QSelf[TypeGroup[TypePath[Path]]] Path] CallArgs]"},
      // `$p:pat` and `$l:literal` in patterns, `$path` before a tuple-struct or struct pattern
      {As::Pat, "Some(⟦x⟧)", "PatTupleStruct[Path PatTupleStructBody[PatGroup[PatIdent]]]"},
      {As::Pat, "⟦A | B⟧ | C", "PatOr[PatGroup[PatOr[PatIdent PatIdent]] PatIdent]"},
      {As::Pat, "⟦1⟧..=⟦5⟧", "PatRange[PatGroup[PatLit] PatGroup[PatLit]]"},
      {As::Pat, "⟦E::V⟧(x)", "PatTupleStruct[Path PatTupleStructBody[PatIdent]]"},
      {As::Pat, "⟦S⟧ { a }", "PatStruct[Path PatStructBody[FieldPat[PatIdent]]]"},
      // `$s:stmt` without its `;`, `$i:item`, `$e:expr` statements, `$b:block`
      {As::Block, "⟦let x = 1⟧; x", "Block[StmtGroup[StmtLocal[PatIdent ExprLit]] StmtEmpty StmtExpr[ExprPath[Path]]]"},
      {As::Block, "⟦struct S;⟧", "Block[StmtItem[ItemGroup[ItemStruct[Visibility Generics WhereClause]]]]"},
      {As::Block, "⟦f()⟧; ⟦g⟧.h()",
       "Block[StmtExpr[ExprGroup[ExprCall[ExprPath[Path] CallArgs]]] StmtExpr[ExprMethodCall[ExprGroup[ExprPath[Path]] "
       "CallArgs]]]"},
      {As::Block, "if c ⟦{ x }⟧ else ⟦{ y }⟧",
       "Block[StmtExpr[ExprIf[ExprPath[Path] Block[Block[StmtExpr[ExprPath[Path]]]] "
       "ElseBranch[Block[Block[StmtExpr[ExprPath[Path]]]]]]]]"},
      {As::Block, "⟦{ x }⟧ - 1", "Block[StmtExpr[ExprGroup[ExprBlock[Block[StmtExpr[ExprPath[Path]]]]]] "
                                 "StmtExpr[ExprUnary[ExprLit]]]"},
      {As::Type, "A<⟦3⟧, ⟦-1⟧, ⟦u8⟧>", "TypePath[Path]"},
      {As::File, "impl ⟦a::Tr⟧ for ⟦S⟧ {}", "ModBody[ItemImpl[Generics Path TypeGroup[TypePath[Path]] WhereClause ImplBody]]"},
      {As::File, "⟦pub fn f() {}⟧ ⟦pub(crate)⟧ fn g() {} ⟦⟧ struct S;",
       "ModBody[ItemGroup[ItemFn[Visibility Signature[Generics FnParams ReturnType WhereClause] Block]] "
       "ItemFn[Visibility[Visibility[VisRestriction]] Signature[Generics FnParams ReturnType WhereClause] Block] "
       "ItemStruct[Visibility[Visibility] Generics WhereClause]]"},
      {As::Block, "⟦pub⟧ fn f() {} ⟦pub struct S;⟧",
       "Block[StmtItem[ItemFn[Visibility[Visibility] Signature[Generics FnParams ReturnType WhereClause] Block]] "
       "StmtItem[ItemGroup[ItemStruct[Visibility Generics WhereClause]]]]"},
      {As::File, "⟦fn f() {}⟧ fn g() ⟦{}⟧",
       "ModBody[ItemGroup[ItemFn[Visibility Signature[Generics FnParams ReturnType WhereClause] Block]] "
       "ItemFn[Visibility Signature[Generics FnParams ReturnType WhereClause] Block[Block]]]"},
  };
  for (const Case& c : cases) {
    TokenStream in = with_groups(c.code);
    Node n = parse_as(in, c.as);
    EXPECT_EQ(shape(n), c.shape) << c.code;
    // Printing gives back the invisible groups with their spans.
    TokenStream out = to_tokens(n);
    ASSERT_EQ(out.size(), in.size()) << c.code;
    EXPECT_TRUE(same_tokens(out, in)) << c.code;
  }
}

TEST(ParseFragment, PathGroupsArePathNodes) {
  Node e = parse_as(with_groups("⟦a::S⟧ { x }"), As::Expr);
  ASSERT_EQ(e.kind, NodeKind::ExprStruct);
  const Node& path = e.children[0];
  EXPECT_EQ(path.kind, NodeKind::Path);
  EXPECT_TRUE(path.group);
  EXPECT_EQ(path.token.delimiter, Delimiter::None);
  EXPECT_EQ(testing::shape(path), "Path");
  EXPECT_EQ(path.children.size(), 4u);  // the segments `a` and `S` and the two tokens of `::`
}

TEST(ParseFragment, ConstArgumentsAndTraitPaths) {
  // A literal fragment among generic arguments is a const argument, a type fragment a type.
  Node t = parse_as(with_groups("A<⟦3⟧, ⟦u8⟧>"), As::Type);
  EXPECT_EQ(testing::shape(t.children[0].children[0]),
            "PathSegment[AngleArgs[ConstArg[ExprGroup[ExprLit]] TypeGroup[TypePath[Path]]]]");
  // `impl $Trait for $T`: the trait is a Path node, the invisible group around its segments.
  Node file = parse_as(with_groups("impl ⟦a::Tr⟧ for S {}"), As::File);
  const Node* trait = file.children[0].child(NodeKind::Path);
  ASSERT_NE(trait, nullptr);
  const Node& path = *trait;
  EXPECT_TRUE(path.group);
  EXPECT_EQ(path.token.delimiter, Delimiter::None);
}

TEST(ParseFragment, GroupsKeepPrecedence) {
  EXPECT_EQ(render_parens(parse_as(with_groups("⟦a + b⟧ * c"), As::Expr)), "(⟦(a + b)⟧ * c)");
  EXPECT_EQ(render_parens(parse_as(with_groups("a * ⟦b + c⟧"), As::Expr)), "(a * ⟦(b + c)⟧)");
}

}  // namespace
}  // namespace fastmoor::syntax
