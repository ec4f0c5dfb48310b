// Invisible groups, as a user's `macro_rules!` hands over `$e:expr`, `$t:ty`,
// `$p:pat`, `$i:item`, `$s:stmt`, `$b:block`, `$path:path`, `$l:literal`,
// `$lt:lifetime` and `$m:meta`:
// their content parses as one node wrapped in a group node, which prints the
// invisible delimiters back. `⟦` and `⟧` in the texts below stand for them.
#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax_test_util.h"
#include "syntax/views.h"
#include "utils/attrs.h"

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

TEST(ParseFragment, LifetimesInEveryPosition) {
  struct Case {
    As as;
    const char* code;
    const char* shape;
  };
  const Case cases[] = {
      // generics with bounds, where clauses, references, higher-ranked types, arguments and bounds of paths
      {As::File, "struct S<⟦'a⟧: ⟦'b⟧, T: ⟦'a⟧> where ⟦'a⟧: 'static, for<⟦'x⟧> &⟦'x⟧ T: Tr { a: &⟦'a⟧ mut T }",
       "ModBody[ItemStruct[Visibility Generics[LifetimeParam[Lifetime Lifetime] TypeParam[Lifetime]] "
       "WhereClause[PredicateLifetime[Lifetime Lifetime] PredicateType[BoundLifetimes[LifetimeParam[Lifetime]] "
       "TypeRef[Lifetime TypePath[Path]] TraitBound[Path]]] FieldsNamed[Field[Visibility TypeRef[Lifetime "
       "TypePath[Path]]]]]]"},
      {As::Type, "for<⟦'x⟧> fn(&⟦'x⟧ u8) -> P<⟦'x⟧, u8>",
       "TypeFn[BoundLifetimes[LifetimeParam[Lifetime]] FnTypeArgs[BareFnArg[TypeRef[Lifetime TypePath[Path]]]] "
       "ReturnType[TypePath[Path]]]"},
      {As::Type, "Box<dyn Tr + ⟦'a⟧>", "TypePath[Path]"},
      // impl generics, a receiver, a let type, a label and `break` with it
      {As::File, "impl<⟦'a⟧> Tr for S<⟦'a⟧> { fn f(&⟦'a⟧ self) { let x: &⟦'a⟧ u8 = y; ⟦'l⟧: loop { break ⟦'l⟧; } } }",
       "ModBody[ItemImpl[Generics[LifetimeParam[Lifetime]] Path TypePath[Path] WhereClause ImplBody[ImplItemFn["
       "Visibility Signature[Generics FnParams[Receiver[Lifetime]] ReturnType WhereClause] Block[StmtLocal[PatIdent "
       "TypeRef[Lifetime TypePath[Path]] ExprPath[Path]] StmtExpr[ExprLoop[Label[Lifetime] Block[StmtExpr[ExprBreak["
       "Lifetime]]]]]]]]]]"},
      // forwarded through two macros: wrapped twice
      {As::Type, "&⟦⟦'a⟧⟧ u8", "TypeRef[Lifetime[Lifetime] TypePath[Path]]"},
  };
  for (const Case& c : cases) {
    TokenStream in = with_groups(c.code);
    Node n = parse_as(in, c.as);
    EXPECT_EQ(shape(n), c.shape) << c.code;
    EXPECT_TRUE(same_tokens(to_tokens(n), in)) << c.code;
  }
  // The Lifetime node is the group, around the two tokens of the lifetime.
  Node r = parse_as(with_groups("&⟦'a⟧ u8"), As::Type);
  const Node& lt = r.children[1];
  ASSERT_EQ(lt.kind, NodeKind::Lifetime);
  EXPECT_TRUE(lt.group);
  EXPECT_EQ(lt.token.delimiter, Delimiter::None);
  ASSERT_EQ(lt.children.size(), 2u);
  EXPECT_EQ(lt.children[1].token.text, "a");
}

TEST(ParseFragment, MetaInAttributes) {
  // `#[$m]`: an AttrContent node for the invisible group inside the brackets' one.
  Node file = parse_as(with_groups("#[⟦pin⟧] #[⟦doc = \"x\"⟧] #[⟦repr(C)⟧] #[⟦a::b⟧] struct S { #[⟦pin⟧] a: u8 }"),
                       As::File);
  EXPECT_EQ(shape(file),
            "ModBody[ItemStruct[Attribute[AttrContent[AttrContent[Path]]] Attribute[AttrContent[AttrContent[Path "
            "ExprLit]]] Attribute[AttrContent[AttrContent[Path]]] Attribute[AttrContent[AttrContent[Path]]] Visibility "
            "Generics WhereClause FieldsNamed[Field[Attribute[AttrContent[AttrContent[Path]]] Visibility "
            "TypePath[Path]]]]]");
  const Node& item = file.children[0];
  utils::AttrList attrs = utils::attributes_of(item);
  ASSERT_EQ(attrs.size(), 4u);
  // The attribute view looks through the group: a forwarded `#[pin]` is `#[pin]`.
  EXPECT_TRUE(utils::path_is_ident(utils::attr_path(*attrs[0]), "pin"));
  EXPECT_TRUE(view::Attribute(*attrs[1]).meta().eq());
  ASSERT_TRUE(view::Attribute(*attrs[2]).meta().args());
  EXPECT_EQ(view::Attribute(*attrs[2]).meta().args()->token.delimiter, Delimiter::Parenthesis);
  EXPECT_FALSE(utils::path_is_single_ident(utils::attr_path(*attrs[3])));
  EXPECT_EQ(utils::SliceExt::find(attrs, "repr"), attrs[2]);
  const Node* field = item.child(NodeKind::FieldsNamed)->child(NodeKind::Field);
  auto pin = utils::SliceExt::position_exact(utils::attributes_of(*field), "pin");
  ASSERT_TRUE(pin.ok());
  EXPECT_EQ(pin.value(), std::size_t{0});
  EXPECT_TRUE(same_tokens(to_tokens(file), with_groups("#[⟦pin⟧] #[⟦doc = \"x\"⟧] #[⟦repr(C)⟧] #[⟦a::b⟧] struct S { #[⟦pin⟧] a: u8 }")));
}

TEST(ParseFragment, ItemsAndMacrosInImplAndTraitBodies) {
  struct Case {
    const char* code;
    const char* shape;
  };
  const Case cases[] = {
      // `$i:item` in an impl: the impl item's own kind, on the invisible group
      {"impl S { ⟦fn f(&self) {}⟧ ⟦const C: u8 = 1;⟧ ⟦pub(crate)⟧ fn g() {} }",
       "ModBody[ItemImpl[Generics TypePath[Path] WhereClause ImplBody[ImplItemFn[Visibility Signature[Generics "
       "FnParams[Receiver] ReturnType WhereClause] Block] ImplItemConst[Visibility Generics TypePath[Path] ExprLit "
       "WhereClause] ImplItemFn[Visibility[Visibility[VisRestriction]] Signature[Generics FnParams ReturnType "
       "WhereClause] Block]]]]"},
      // macro calls, also named like the contextual keywords that qualify items
      {"impl S { m! {} default!(x); safe![]; union!(); n::m!(); #[a] default fn f() {} }",
       "ModBody[ItemImpl[Generics TypePath[Path] WhereClause ImplBody[ImplItemMacro[Visibility Macro[Path]] "
       "ImplItemMacro[Visibility Macro[Path]] ImplItemMacro[Visibility Macro[Path]] ImplItemMacro[Visibility "
       "Macro[Path]] ImplItemMacro[Visibility Macro[Path]] ImplItemFn[Attribute[AttrContent[Path]] Visibility "
       "Signature[Generics FnParams ReturnType WhereClause] Block]]]]"},
      {"trait T { ⟦fn f(&self);⟧ ⟦type X;⟧ m!(); default!(); }",
       "ModBody[ItemTrait[Visibility Generics WhereClause TraitBody[TraitItemFn[Visibility Signature[Generics "
       "FnParams[Receiver] ReturnType WhereClause]] TraitItemType[Visibility Generics WhereClause WhereClause] "
       "TraitItemMacro[Visibility Macro[Path]] TraitItemMacro[Visibility Macro[Path]]]]]"},
  };
  for (const Case& c : cases) {
    TokenStream in = with_groups(c.code);
    Node n = parse_as(in, As::File);
    EXPECT_EQ(shape(n), c.shape) << c.code;
    EXPECT_TRUE(same_tokens(to_tokens(n), in)) << c.code;
  }
  Node file = parse_as(with_groups("impl S { ⟦fn f(&self) {}⟧ }"), As::File);
  const Node& f = file.children[0].child(NodeKind::ImplBody)->children[0];
  EXPECT_EQ(f.kind, NodeKind::ImplItemFn);
  EXPECT_TRUE(f.group);
  EXPECT_EQ(f.token.delimiter, Delimiter::None);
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
