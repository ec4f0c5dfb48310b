// Items of every kind, with their qualifiers and bodies, as node shapes printed back exactly.
#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax_test_util.h"

namespace fastmoor::syntax {
namespace {

using testing::prints_back;
using testing::shape;

// The shape of the items of a file (the ModBody around them left out).
std::string items(std::string_view code) {
  // The whole text is parsed as a file, so one call can hold several items one after another.
  auto r = parse_file(testing::tokens(code));
  // The function returns a string, so a fatal ASSERT cannot stand here. The failure is recorded
  // with the parser's message, and the empty string then also fails the caller's comparison, as no
  // expected shape is empty.
  if (!r.ok()) {
    ADD_FAILURE() << code << ": " << r.error().message;
    return "";
  }
  // The shape names node kinds and leaves out much of the source: `fn f() {}` and `async fn f()
  // {}` give the same string. Printing back is what shows that a qualifier, a name or a `mut` was
  // not lost.
  EXPECT_TRUE(prints_back(r.value(), code)) << code;
  std::string out;
  // The shapes of the top-level items are joined by one space, in source order. Three items such
  // as `macro_rules! try {..} mod try; use try;` give `ItemMacro[..] ItemMod[..] ItemUse[..]`, and
  // an empty file would give an empty string.
  for (const Node& c : r.value().children) {
    if (!out.empty()) out += ' ';
    out += shape(c);
  }
  return out;
}

// `const`, `async` and `unsafe` make no node of their own, while `extern` adds an `Abi`, with or
// without the string after it. `pub(crate)` gives a bare `VisRestriction`, and `pub(in a::b)` one
// that holds the path.
TEST(ParseItem, FunctionsAndTheirQualifiers) {
  struct Case {
    const char* code;
    const char* vis;  // the Visibility node's shape
    // Either empty or `Abi ` with its trailing space, because the text is pasted straight in front
    // of `Generics`.
    const char* sig;  // what the Signature holds before its generics
  };
  const Case cases[] = {
      {"fn f() {}", "Visibility", ""},
      {"const fn f() {}", "Visibility", ""},
      {"async fn f() {}", "Visibility", ""},
      {"unsafe fn f() {}", "Visibility", ""},
      {"async unsafe fn f() {}", "Visibility", ""},
      {"extern fn f() {}", "Visibility", "Abi "},
      {"extern \"C\" fn f() {}", "Visibility", "Abi "},
      {"unsafe extern \"C\" fn f() {}", "Visibility", "Abi "},
      {"const unsafe extern \"C\" fn f() {}", "Visibility", "Abi "},
      {"pub(crate) fn f() {}", "Visibility[VisRestriction]", ""},
      {"pub(in a::b) const async unsafe fn f() {}", "Visibility[VisRestriction[Path]]", ""},
  };
  // For `extern fn f() {}` the pieces join to `ItemFn[Visibility Signature[Abi Generics FnParams
  // ReturnType WhereClause] Block]`. The visibility, generics, return type and where clause have a
  // node even when the source writes none, so a missing part shows up as an empty node and not as
  // a gap.
  for (const Case& c : cases)
    EXPECT_EQ(items(c.code), std::string("ItemFn[") + c.vis + " Signature[" + c.sig +
                                 "Generics FnParams ReturnType WhereClause] Block]")
        << c.code;
  // Here the nodes that were empty above are filled. The bound written in the generics sits inside
  // its `TypeParam`, while the one after `where` becomes a `PredicateType` holding the bounded
  // type first and then the bound.
  EXPECT_EQ(items("fn f<T: Clone>(x: T) -> T where T: Copy { x }"),
            "ItemFn[Visibility Signature[Generics[TypeParam[TraitBound[Path]]] FnParams[FnArg[PatIdent "
            "TypePath[Path]]] ReturnType[TypePath[Path]] WhereClause[PredicateType[TypePath[Path] TraitBound[Path]]]] "
            "Block[StmtExpr[ExprPath[Path]]]]");
}

// The order of children differs between kinds and is part of what is checked: a tuple struct has
// its `WhereClause` after the fields, a union before them, and a type alias has one on either side
// of the type. An impl has no `Visibility`.
TEST(ParseItem, EveryOtherKind) {
  struct Case {
    const char* code;
    const char* shape;
  };
  // Some pairs differ in the source but not in shape, such as `static` and `static mut`, or a
  // trait with and without `unsafe` or `auto`. A `UseTree` gets children just for a `{..}` group,
  // so `use super::*;` is a single node. `impl ! {}` is an inherent impl on the never type and not
  // a negated trait impl.
  const Case cases[] = {
      {"mod m;", "ItemMod[Visibility]"},
      {"pub mod m { #![allow(x)] fn f() {} }",
       "ItemMod[Visibility ModBody[Attribute[AttrContent[Path]] ItemFn[Visibility Signature[Generics FnParams "
       "ReturnType WhereClause] Block]]]"},
      {"unsafe trait T: A + B where Self: Sized { const C: u8; type X: Clone = u8; fn f(&self) -> u8; m!(); }",
       "ItemTrait[Visibility Generics TraitBound[Path] TraitBound[Path] WhereClause[PredicateType[TypePath[Path] "
       "TraitBound[Path]]] TraitBody[TraitItemConst[Visibility Generics TypePath[Path] WhereClause] "
       "TraitItemType[Visibility Generics TraitBound[Path] WhereClause TypePath[Path] WhereClause] "
       "TraitItemFn[Visibility Signature[Generics FnParams[Receiver] ReturnType[TypePath[Path]] WhereClause]] "
       "TraitItemMacro[Visibility Macro[Path]]]]"},
      {"auto trait A {}", "ItemTrait[Visibility Generics WhereClause TraitBody]"},
      {"unsafe auto trait A {}", "ItemTrait[Visibility Generics WhereClause TraitBody]"},
      {"trait A = B + Send where Self: C;",
       "ItemTraitAlias[Visibility Generics TraitBound[Path] TraitBound[Path] WhereClause[PredicateType[TypePath[Path] "
       "TraitBound[Path]]]]"},
      {"use a::b::{c, d::*, e as f, self, g::{h, _i as _}};",
       "ItemUse[Visibility UseTree[UseGroup[UseTree UseTree UseTree UseTree UseTree[UseGroup[UseTree UseTree]]]]]"},
      {"pub use ::std::io;", "ItemUse[Visibility UseTree]"},
      {"use {a, b::c};", "ItemUse[Visibility UseTree[UseGroup[UseTree UseTree]]]"},
      {"use super::*;", "ItemUse[Visibility UseTree]"},
      {"extern crate alloc;", "ItemExternCrate[Visibility]"},
      {"extern crate std as core2;", "ItemExternCrate[Visibility]"},
      {"pub extern crate self as me;", "ItemExternCrate[Visibility]"},
      {"extern \"C\" { fn f(x: i32, ...) -> i32; static X: u8; static mut Y: u8; type T; m!(); }",
       "ItemForeignMod[Visibility Abi ForeignBody[ForeignItemFn[Visibility Signature[Generics FnParams[FnArg[PatIdent "
       "TypePath[Path]] Variadic] ReturnType[TypePath[Path]] WhereClause]] ForeignItemStatic[Visibility "
       "TypePath[Path]] ForeignItemStatic[Visibility TypePath[Path]] ForeignItemType[Visibility Generics WhereClause] "
       "ForeignItemMacro[Macro[Path]]]]"},
      {"unsafe extern \"C\" { pub safe fn f(); unsafe static Z: u8; }",
       "ItemForeignMod[Visibility Abi ForeignBody[ForeignItemFn[Visibility Signature[Generics FnParams ReturnType "
       "WhereClause]] ForeignItemStatic[Visibility TypePath[Path]]]]"},
      {"extern {}", "ItemForeignMod[Visibility Abi ForeignBody]"},
      {"const X: u8 = 1;", "ItemConst[Visibility Generics TypePath[Path] ExprLit WhereClause]"},
      {"const _: () = ();", "ItemConst[Visibility Generics TypeTuple ExprTuple WhereClause]"},
      {"static X: &str = \"x\";", "ItemStatic[Visibility TypeRef[TypePath[Path]] ExprLit]"},
      {"pub static mut X: u8 = 1;", "ItemStatic[Visibility TypePath[Path] ExprLit]"},
      {"type A<T> = Vec<T>;", "ItemType[Visibility Generics[TypeParam] WhereClause TypePath[Path] WhereClause]"},
      {"union U { a: u8, b: f32 }",
       "ItemUnion[Visibility Generics WhereClause FieldsNamed[Field[Visibility TypePath[Path]] Field[Visibility "
       "TypePath[Path]]]]"},
      {"impl<T> Tr for S<T> where T: Clone { fn f(&self) {} }",
       "ItemImpl[Generics[TypeParam] Path TypePath[Path] WhereClause[PredicateType[TypePath[Path] TraitBound[Path]]] "
       "ImplBody[ImplItemFn[Visibility Signature[Generics FnParams[Receiver] ReturnType WhereClause] Block]]]"},
      {"impl ! {}", "ItemImpl[Generics TypeNever WhereClause ImplBody]"},
      {"macro_rules! m { () => {} }", "ItemMacro[Macro[Path]]"},
      {"macro_rules! m ( () => {} );", "ItemMacro[Macro[Path]]"},
      {"m! { x }", "ItemMacro[Macro[Path]]"},
      {"a::m![x];", "ItemMacro[Macro[Path]]"},
      {"#[derive(Debug)] pub struct S(pub u8);",
       "ItemStruct[Attribute[AttrContent[Path]] Visibility Generics FieldsUnnamed[Field[Visibility TypePath[Path]]] "
       "WhereClause]"},
  };
  // `items` returns a std::string, so the comparison goes by content and not by pointer. A
  // mismatch is not fatal, and the streamed code tells which row failed while the rest still run.
  for (const Case& c : cases) EXPECT_EQ(items(c.code), c.shape) << c.code;
}

// An item in a block is wrapped in `StmtItem`, and so is `macro_rules!`, because it defines
// something. The plain call `m!();` at the end becomes a `StmtMacro` instead.
TEST(ParseItem, NestedItemsInBlocks) {
  // Items in a fn body are statements, parsed fully; `macro_rules!` among them.
  EXPECT_EQ(items("fn f() { use a::b; struct S; impl S {} macro_rules! m { () => {} } fn g() {} m!(); }"),
            "ItemFn[Visibility Signature[Generics FnParams ReturnType WhereClause] Block[StmtItem[ItemUse[Visibility "
            "UseTree]] StmtItem[ItemStruct[Visibility Generics WhereClause]] StmtItem[ItemImpl[Generics TypePath[Path] "
            "WhereClause ImplBody]] StmtItem[ItemMacro[Macro[Path]]] StmtItem[ItemFn[Visibility Signature[Generics "
            "FnParams ReturnType WhereClause] Block]] StmtMacro[Macro[Path]]]]");
}

// The shape of a macro shows just `Macro[Path]`, since its other children are plain tokens that
// are not printed there. The name is therefore looked up in the node itself.
TEST(ParseItem, MacroRulesKeepsItsNameInTheMacroNode) {
  auto r = parse_item(testing::tokens("macro_rules! name { () => {} }"));
  // A fatal check, because the value is read on the next line. The null and size checks below are
  // fatal for the same reason: the pointer and the indices 2 and 3 are used after them.
  ASSERT_TRUE(r.ok());
  const Node* mac = r.value().child(NodeKind::Macro);
  ASSERT_NE(mac, nullptr);
  // Path `macro_rules`, `!`, the name, the body.
  ASSERT_EQ(mac->children.size(), 4u);
  // Index 2 follows from the order of path, `!`, name and body. Code that looks up the name of a
  // `macro_rules!` by position breaks if that order changes.
  EXPECT_TRUE(mac->children[2].is_ident("name"));
  EXPECT_TRUE(mac->children[3].token.is_group(Delimiter::Brace));
}

TEST(ParseItem, TwentyFifteenNamesAndMacros) {
  // In 2015-edition code `try` is a name.
  EXPECT_EQ(items("macro_rules! try { () => {} } mod try; use try;"),
            "ItemMacro[Macro[Path]] ItemMod[Visibility] ItemUse[Visibility UseTree]");
  // In an expression `try!` has to be read as a macro call that can be the left side of `+`. What
  // is checked is that it parses, not its shape.
  EXPECT_TRUE(parse_expr(testing::tokens("try!(f()) + 1")).ok());
}

// The parser decides by the tokens that follow whether `async`, `await` and `dyn` are keywords or
// names. The cases go in pairs: `x.async` is a field and `x.await` an await, `Vec<dyn>` is a path
// and `dyn A + Send` a trait object.
TEST(ParseItem, AsyncAwaitAndDynAreNamesWhereTheKeywordCannotStand) {
  // 2015-edition code names fields, functions, modules, bindings and paths so.
  EXPECT_EQ(items("struct S { async: u8, await: u8, dyn: u8 } fn async(await: u8) {} mod dyn {} "
                  "struct T(async::A, Vec<dyn>);"),
            "ItemStruct[Visibility Generics WhereClause FieldsNamed[Field[Visibility TypePath[Path]] "
            "Field[Visibility TypePath[Path]] Field[Visibility TypePath[Path]]]] ItemFn[Visibility Signature["
            "Generics FnParams[FnArg[PatIdent TypePath[Path]]] ReturnType WhereClause] Block] ItemMod[Visibility "
            "ModBody] ItemStruct[Visibility Generics FieldsUnnamed[Field[Visibility TypePath[Path]] "
            "Field[Visibility TypePath[Path]]] WhereClause]");
  // Tokens carry no edition: `dyn ::a::B` is a trait object, as from the 2018 edition on.
  struct Case {
    const char* code;
    const char* shape;
  };
  // `async` followed by `+` or `=` is a name, and followed by `move`, `{` or `||` a keyword. In
  // `async + await.dyn` both operands are paths, and `.dyn` is a field access that binds tighter
  // than the `+`.
  const Case cases[] = {
      {"let async = S { async: 1, await }; let S { dyn, await: x, .. } = async; async + await.dyn",
       "Block[StmtLocal[PatIdent ExprStruct[Path StructBody[FieldValue[ExprLit] FieldValue]]] StmtLocal["
       "PatStruct[Path PatStructBody[FieldPat[PatIdent] FieldPat[PatIdent] PatRest]] ExprPath[Path]] "
       "StmtExpr[ExprBinary[ExprPath[Path] ExprField[ExprPath[Path]]]]]"},
      {"let x: Vec<dyn> = dyn::new(); async!(); x.async",
       "Block[StmtLocal[PatIdent TypePath[Path] ExprCall[ExprPath[Path] CallArgs]] StmtMacro[Macro[Path]] "
       "StmtExpr[ExprField[ExprPath[Path]]]]"},
      // and keywords where they fit, as from the 2018 edition on
      {"async move {}; async || 1; async {}.await; x.await",
       "Block[StmtExpr[ExprAsync[Block]] StmtExpr[ExprClosure[ClosureParams ExprLit]] StmtExpr[ExprAwait["
       "ExprAsync[Block]]] StmtExpr[ExprAwait[ExprPath[Path]]]]"},
      {"let x: (dyn A + Send, &dyn ::a::B, dyn 'a + C, dyn ?Sized, dyn (D), dyn for<'b> E<'b>) = y;",
       "Block[StmtLocal[PatIdent TypeTuple[TypeTraitObject[TraitBound[Path] TraitBound[Path]] TypeRef["
       "TypeTraitObject[TraitBound[Path]]] TypeTraitObject[Lifetime TraitBound[Path]] TypeTraitObject[TraitBound["
       "Path]] TypeTraitObject[ParenBound[TraitBound[Path]]] TypeTraitObject[TraitBound[BoundLifetimes["
       "LifetimeParam[Lifetime]] Path]]] ExprPath[Path]]]"},
  };
  for (const Case& c : cases) {
    // The code has no braces around it, yet the shape starts with `Block`: the helper parses the
    // text as the contents of a block, which lets one row hold several statements.
    Node n = testing::block(c.code);
    EXPECT_EQ(shape(n), c.shape) << c.code;
    EXPECT_TRUE(prints_back(n, c.code)) << c.code;
  }
  // A keyword after `dyn` cannot start a bound: the type is named `dyn`.
  EXPECT_EQ(items("impl A for dyn where dyn: B {}"),
            "ItemImpl[Generics Path TypePath[Path] WhereClause[PredicateType[TypePath[Path] TraitBound[Path]]] "
            "ImplBody]");
  // `where` opens the clause of the function here, so `dyn` alone is the return type, and the
  // clause is empty because `{` follows at once.
  EXPECT_EQ(items("fn f() -> dyn where {}"),
            "ItemFn[Visibility Signature[Generics FnParams ReturnType[TypePath[Path]] WhereClause] Block]");
  // `self`, `crate` and `Self` are keywords too, but they can start a path and so a bound. After
  // them `dyn` stays the keyword, unlike before `for` and `where` above.
  EXPECT_EQ(shape(testing::block("let _: (dyn self::A, dyn crate::B, dyn Self);")),
            "Block[StmtLocal[PatWild TypeTuple[TypeTraitObject[TraitBound[Path]] TypeTraitObject[TraitBound[Path]] "
            "TypeTraitObject[TraitBound[Path]]]]]");
}

}  // namespace
}  // namespace fastmoor::syntax
