// The generation context: names, lifetime, visibility, projection generics and
// where clause, and the item validations.
#include <gtest/gtest.h>

#include "fastmoor/derive/context.h"
#include "fastmoor/fastmoor.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "test_support.h"

namespace fastmoor::derive {
namespace {

using syntax::to_string;
using syntax::to_tokens;
using testing::Source;

// Parses `src` as a derive input and builds its context.
struct Built {
  // Parses and builds in one step, so a test only has to check `context`. It stays null when
  // `Context::build` rejects the item, and each test asserts it before dereferencing it.
  explicit Built(const std::string& text) : src(text) {
    auto parsed = syntax::parse_derive_input(src.tokens());
    if (!parsed.ok()) ADD_FAILURE() << parsed.error().message;
    item = parsed.take();
    auto kind = item.kind == syntax::NodeKind::ItemEnum ? TypeKind::Enum : TypeKind::Struct;
    // Built in a local and moved into the member only on success, so a context left partly filled
    // by a failed build never reaches a test.
    auto cx = std::make_unique<Context>();
    syntax::SyntaxError err;
    if (!Context::build(item, kind, *cx, err)) {
      // Joins the message with the source text its span covers, so an `ASSERT_TRUE(b.context) <<
      // b.error` failure shows both what was rejected and where.
      error = err.message + " @ " + src.range(err);
      return;
    }
    context = std::move(cx);
  }
  // Kept for the life of the object because tests turn spans back into source text through
  // `src.range` after the build.
  Source src;
  syntax::Node item;
  std::unique_ptr<Context> context;
  std::string error;
};

// The name starts as `'pin` and gains an underscore for as long as some lifetime in the item
// begins with it. `'pinned` blocks `'pin` but not `'pin_`, so one underscore is enough; `'pin_x`
// blocks both, giving `'pin__`. `'p` is shorter than the candidate and blocks nothing. A raw
// `'r#pin` counts as `'pin`, and binders in bounds and where clauses count like declared
// parameters.
TEST(Context, LifetimeAvoidsDeclaredPrefixes) {
  struct Case {
    const char* generics;
    const char* lifetime;
  } cases[] = {
      {"", "'pin"},
      {"<'a, T>", "'pin"},
      {"<'p>", "'pin"},
      {"<'pin>", "'pin_"},
      {"<'pin, 'pin_>", "'pin__"},
      {"<'pinned>", "'pin_"},
      {"<'pin_x>", "'pin__"},
      {"<F> where for<'pin> F: Fn(&'pin ())", "'pin_"},
      {"<F: for<'pinx> Fn(&'pinx ())>", "'pin_"},
      {"<'r#pin>", "'pin_"},
      {"<'r#pinned, 'pin_>", "'pin__"},
  };
  for (const Case& c : cases) {
    // The field type names no lifetime, so only the generics or the where clause of the case can
    // change the result.
    Built b(std::string("#[pin(__private())] struct S") + c.generics + " { #[pin] f: fn(&u8) }");
    ASSERT_TRUE(b.context) << b.error;
    EXPECT_EQ(to_string(to_tokens(b.context->projected.lifetime)), c.lifetime) << c.generics;
  }
  // A binder inside a field type counts too: the projection types write the
  // field type in the projection lifetime's scope, where `for<'pin>` would
  // shadow it. So does one in an enum variant's field.
  Built field_binder("#[pin(__private())] struct S { #[pin] f: for<'pin> fn(&'pin ()) }");
  ASSERT_TRUE(field_binder.context);
  EXPECT_EQ(to_string(to_tokens(field_binder.context->projected.lifetime)), "'pin_");
  // The binder sits in the second variant, in a field without `#[pin]`, so the search can't stop
  // at the first variant or at pinned fields.
  Built variant_binder("#[pin(__private())] enum E { A(u8), B(Box<dyn for<'pinx> Fn(&'pinx ())>) }");
  ASSERT_TRUE(variant_binder.context);
  EXPECT_EQ(to_string(to_tokens(variant_binder.context->projected.lifetime)), "'pin_");
  // Inside a type macro's tokens, which stay unparsed, any lifetime counts.
  Built macro_binder("#[pin(__private())] enum E { A(u8, #[pin] id!(for<'pin> fn(&'pin u8))) }");
  ASSERT_TRUE(macro_binder.context);
  EXPECT_EQ(to_string(to_tokens(macro_binder.context->projected.lifetime)), "'pin_");
  // The counterpart to the cases above: a binder alone changes nothing, since `'a` does not begin
  // with `'pin`.
  Built unrelated("#[pin(__private())] struct S { #[pin] f: for<'a> fn(&'a ()) }");
  ASSERT_TRUE(unrelated.context);
  EXPECT_EQ(to_string(to_tokens(unrelated.context->projected.lifetime)), "'pin");
}

// The projection lifetime goes ahead of the item's own parameters, which keep their bounds and
// defaults. The added predicate names the item by arguments only: `T: Clone = u8` becomes `T` and
// `const N: usize = 3` becomes `{ N }`. In the last case the where clause already ends in a comma,
// and the predicate must follow it without a second one.
TEST(Context, ProjectionGenericsAndWhereClause) {
  struct Case {
    const char* item;
    const char* generics;  // projection generics, declaration form
    const char* own_where; // their own where clause: the item's
    const char* where;     // projection where clause
  } cases[] = {
      {"struct S<T> where T: Clone { #[pin] a: T }", "<'pin, T>", "where T: Clone", "where T: Clone, S<T>: 'pin"},
      {"struct S<T> { #[pin] a: T }", "<'pin, T>", "", "where S<T>: 'pin"},
      {"struct S { a: u8 }", "<'pin>", "", "where S: 'pin"},
      {"struct S<'a, T: Clone = u8, const N: usize = 3> { a: &'a [T; N] }", "<'pin, 'a, T: Clone = u8, const N: usize = 3>",
       "", "where S<'a, T, { N }>: 'pin"},
      {"struct S<T>(T) where T: Clone,;", "<'pin, T>", "where T: Clone,", "where T: Clone, S<T>: 'pin"},
  };
  for (const Case& c : cases) {
    Built b(std::string("#[pin(__private())] ") + c.item);
    ASSERT_TRUE(b.context) << b.error;
    const Context& cx = *b.context;
    EXPECT_TRUE(testing::same_tokens_as(syntax::decl_generics(cx.projected.generics), c.generics)) << c.item;
    // Two clauses are kept apart: this one is the item's own and may be empty, while
    // `where_clause` below also holds the `'pin` predicate, so it has content even for `struct S {
    // a: u8 }`.
    EXPECT_TRUE(testing::same_tokens_as(syntax::where_tokens(cx.projected.generics_where), c.own_where)) << c.item;
    EXPECT_TRUE(testing::same_tokens_as(syntax::where_tokens(cx.projected.where_clause), c.where)) << c.item;
  }
}

TEST(Context, NamesAndTheirSpans) {
  Built plain("#[pin(__private())] struct r#Struct { #[pin] a: u8 }");
  ASSERT_TRUE(plain.context);
  const ProjectedType& p = plain.context->projected;
  // The `r#` is dropped before the name is composed, as it could not stand in the middle of an
  // identifier. The span still covers the whole `r#Struct`, so diagnostics about a generated name
  // point at the user's type.
  EXPECT_EQ(p.mut_name.text, "__StructProjection");
  EXPECT_EQ(p.ref_name.text, "__StructProjectionRef");
  EXPECT_EQ(p.own_name.text, "__StructProjectionOwned");
  for (const syntax::TokenTree* t : {&p.mut_name, &p.ref_name, &p.own_name})
    EXPECT_EQ(plain.src.range(t->span, t->span), "r#Struct");

  Built named("#[pin(__private(project = P, project_ref = R, project_replace = O))] struct S { #[pin] a: u8 }");
  ASSERT_TRUE(named.context) << named.error;
  const Context& cx = *named.context;
  EXPECT_EQ(cx.projected.mut_name.text, "P");
  EXPECT_EQ(cx.projected.ref_name.text, "R");
  EXPECT_EQ(cx.projected.own_name.text, "O");
  // A name given as an argument carries the span of the value, here `O`, not that of the type.
  EXPECT_EQ(named.src.range(cx.projected.own_name.span, cx.projected.own_name.span), "O");
  EXPECT_TRUE(cx.named_project && cx.named_project_ref);
  // The span is optional, so it is asserted before the dereference. It marks the key
  // `project_replace`, whereas `own_name` marks the value after the `=`.
  ASSERT_TRUE(cx.replace_arg.span());
  EXPECT_EQ(named.src.range(*cx.replace_arg.span(), *cx.replace_arg.span()), "project_replace");
}

// Only a bare `pub` is rewritten. Private and already restricted visibilities pass through as
// written, even `pub(self)`, which means the same as private.
TEST(Context, VisibilityNarrowsOnlyPub) {
  struct Case {
    const char* vis;
    const char* projected;
  } cases[] = {
      {"pub", "pub(crate)"},        {"", ""},
      {"pub(crate)", "pub(crate)"}, {"pub(super)", "pub(super)"},
      {"pub(self)", "pub(self)"},   {"pub(in crate::a)", "pub(in crate::a)"},
  };
  for (const Case& c : cases) {
    Built b(std::string("#[pin(__private())] ") + c.vis + " struct S { #[pin] a: u8 }");
    ASSERT_TRUE(b.context) << b.error;
    syntax::TokenStream vis = to_tokens(b.context->projected.visibility);
    EXPECT_TRUE(testing::same_tokens_as(vis, c.projected)) << c.vis;
    // Every token of the narrowed form sits at the written `pub`.
    if (std::string(c.vis) == "pub") {
      // The narrowed form is two trees, `pub` and a parenthesized group holding `crate`. The size
      // is asserted first because the next lines index into both.
      ASSERT_EQ(vis.size(), 2u);
      EXPECT_EQ(b.src.range(vis[0].span, vis[0].span), "pub");
      EXPECT_EQ(b.src.range(vis[1].open_span, vis[1].close_span), "pub");
      EXPECT_EQ(b.src.range(vis[1].stream[0].span, vis[1].stream[0].span), "pub");
    }
  }
}

// Some cases fix which error wins when several apply: `#[pin] A = 1` reports the discriminant, not
// the attribute, and a packed `struct S;` reports the packing, not the missing fields. `A, B()`
// fails with the whole variant list as its span because no variant has a field; `A, B(u8)` passes
// because one field anywhere is enough.
TEST(Context, ItemValidations) {
  struct Case {
    const char* item;
    const char* expected;
  } cases[] = {
      {"struct S;", "#[fastmoor] attribute may not be used on structs with zero fields @ S"},
      {"struct S {}", "#[fastmoor] attribute may not be used on structs with zero fields @ {}"},
      {"struct S();", "#[fastmoor] attribute may not be used on structs with zero fields @ ()"},
      {"enum E {}", "#[fastmoor] attribute may not be used on enums without variants @ {}"},
      {"enum E { A = 1, B(u8) }", "#[fastmoor] attribute may not be used on enums with discriminants @ 1"},
      {"enum E { #[pin] A(u8) }", "#[pin] attribute may only be used on fields of structs or variants @ #[pin]"},
      {"enum E { #[pin] A = 1 }", "#[fastmoor] attribute may not be used on enums with discriminants @ 1"},
      {"enum E { A, B() }", "#[fastmoor] attribute may not be used on enums with zero fields @ A, B()"},
      {"enum E { A, B(u8) }", "<ok>"},
      {"#[repr(packed)] struct S;", "#[fastmoor] attribute may not be used on #[repr(packed)] types @ packed"},
  };
  for (const Case& c : cases) {
    Source src(std::string("#[pin(__private())] ") + c.item);
    auto out = parse_derive(src.tokens());
    std::string got = out.ok() ? "<ok>" : out.error().message + " @ " + src.range(out.error());
    EXPECT_EQ(got, c.expected) << c.item;
  }
}

// rustc has reported an item that does not parse before it runs the derive on
// the tokens it recovered from, so the derive adds nothing; an item that parses
// still gets every one of the derive's own errors.
TEST(Context, DeriveIsSilentOnItemsThatDoNotParse) {
  for (const char* item : {"struct S { a: u8, #[pin] }", "struct S { a: u8, b }", "enum E { A(#[pin]) }",
                           "struct S<T { a: T }"}) {
    Source src(std::string("#[pin(__private())] ") + item);
    // Both checks are needed: this one shows that the item really fails to parse, the next that
    // the failure yields no tokens. Without it, an item that parsed by mistake could go unnoticed.
    EXPECT_FALSE(parse_derive(src.tokens()).ok()) << item;
    EXPECT_TRUE(expand_derive(src.tokens()).empty()) << item;
  }
  // The parser's own nesting limit is no syntax error of rustc's: reported.
  Source deep("#[pin(__private())] struct S { a: " + std::string(syntax::kMaxDepth + 1, '[') + "u8" +
              std::string(syntax::kMaxDepth + 1, ']') + " }");
  EXPECT_NE(syntax::to_string(expand_derive(deep.tokens())).find("nesting too deep"), std::string::npos);
  // This item parses and fails only in validation, so its error must come out as tokens where the
  // items in the loop gave none.
  Source rejected("#[pin(__private())] struct S {}");
  EXPECT_TRUE(testing::same_tokens_as(
      expand_derive(rejected.tokens()),
      testing::rendered_error("\"#[fastmoor] attribute may not be used on structs with zero fields\"")));
}

}  // namespace
}  // namespace fastmoor::derive
