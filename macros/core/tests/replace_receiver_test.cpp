// `Self` and `self` replacement: the rewrites in trees and in macro bodies, the
// spans the new tokens carry, and the derive's traversal of an item.
#include "utils/replace_receiver.h"

#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax/print.h"
#include "test_support.h"

namespace fastmoor::utils {
namespace {

using namespace syntax;
using testing::Source;
using testing::same_tokens_as;

// A type parsed from text that must parse.
Node type_of(std::string_view text) {
  auto ty = parse_type(testing::tokens(text));
  EXPECT_TRUE(ty.ok()) << text;
  return ty.ok() ? ty.take() : Node(NodeKind::TypeInfer);
}

// The statements of `code` after replacement with the receiver type `receiver`.
TokenStream replaced(std::string_view code, std::string_view receiver = "Struct<T>") {
  Node r = type_of(receiver);
  auto block = parse_block_contents(testing::tokens(code));
  if (!block.ok()) {
    ADD_FAILURE() << "does not parse: " << code << ": " << block.error().message;
    return {};
  }
  ReplaceReceiver visitor(r);
  visitor.visit(block.value());
  return to_tokens(block.value());
}

// Expected texts write `Struct<T> >` where the copy of R ends before another
// `>`: R's closing `>` stands alone, it is not glued to what follows.
struct Case {
  const char* code;
  const char* expected;
};

TEST(ReplaceReceiver, RewritesTypesAndPaths) {
  const Case cases[] = {
      // types
      {"let s: Self = x;", "let s: Struct<T> = x;"},
      {"let s: &mut Self = x;", "let s: &mut Struct<T> = x;"},
      {"let s: [Self; 2] = x;", "let s: [Struct<T>; 2] = x;"},
      {"let s: (Self, u8) = x;", "let s: (Struct<T>, u8) = x;"},
      {"let s: fn(Self) -> Self = x;", "let s: fn(Struct<T>) -> Struct<T> = x;"},
      {"let s: Box<dyn Tr<Self>> = x;", "let s: Box<dyn Tr<Struct<T> >> = x;"},
      {"let s: Option<Box<Self>> = x;", "let s: Option<Box<Struct<T> >> = x;"},
      {"let s: Self::Assoc = x;", "let s: <Struct<T> >::Assoc = x;"},
      {"let s: Self::A::B = x;", "let s: <Struct<T> >::A::B = x;"},
      {"let s: <Self as Trait>::X = x;", "let s: <Struct<T> as Trait>::X = x;"},
      // expression paths and constructors
      {"Self::CONST;", "<Struct<T> >::CONST;"},
      {"Self::new();", "<Struct<T> >::new();"},
      {"Self::<>::new();", "<Struct<T> >::new();"},
      {"<Self as Trait>::X;", "<Struct<T> as Trait>::X;"},
      {"let _ = Self;", "let _ = Struct::<T>;"},
      {"Self(a, b);", "Struct::<T>(a, b);"},
      {"let _ = Self { a, ..d };", "let _ = Struct::<T> { a, ..d };"},
      {"x.f::<Self>();", "x.f::<Struct<T> >();"},
      {"let f = |x: Self| x;", "let f = |x: Struct<T>| x;"},
      // patterns
      {"let Self { a, .. } = x;", "let Struct::<T> { a, .. } = x;"},
      {"let Self(a, b) = x;", "let Struct::<T>(a, b) = x;"},
      {"match x { Self::V(a) => {} }", "match x { Struct::<T>::V(a) => {} }"},
      {"match x { Self::V { a } => {} }", "match x { Struct::<T>::V { a } => {} }"},
      {"match x { Self::C => {} }", "match x { <Struct<T> >::C => {} }"},
      // heads that are not the receiver's `Self`
      {"let s: ::Self = x;", "let s: ::Self = x;"},
      {"let s: Self<U> = x;", "let s: Self<U> = x;"},
      {"let s: Self(u8) = x;", "let s: Self(u8) = x;"},
      {"::Self::f();", "::Self::f();"},
      {"Self::<U>::f();", "Self::<U>::f();"},
      // `self`
      {"self.field = 1;", "__self.field = 1;"},
      {"f(self);", "f(__self);"},
      {"let s = &mut *self;", "let s = &mut *__self;"},
      {"self::f();", "self::f();"},
      {"a::self::f();", "a::self::f();"},
      // nested items keep their own `Self` and `self`
      {"fn g(x: Self) -> Self { self.0 }", "fn g(x: Self) -> Self { self.0 }"},
      {"impl X { fn f(&self) -> Self { Self::new(self) } }", "impl X { fn f(&self) -> Self { Self::new(self) } }"},
      {"struct N { a: Option<Box<Self>> }", "struct N { a: Option<Box<Self>> }"},
      {"const C: usize = Self::N;", "const C: usize = Self::N;"},
      // macro bodies
      {"macro_rules! m { () => { self.x } }", "macro_rules! m { () => { __self.x } }"},
      {"assert!(self.ready);", "assert!(__self.ready);"},
      {"m!(Self::f, self, [Self { a }]);", "m!(<Struct<T> >::f, __self, [Struct<T> { a }]);"},
      {"m!(Self: Clone);", "m!(Struct<T>: Clone);"},
      {"let v = m![Self::X];", "let v = m![<Struct<T> >::X];"},
      {"m!(self { [ (fn) ] } Self);", "m!(self { [ (fn) ] } Self);"},
      {"m!(fn f(self) -> Self {});", "m!(fn f(self) -> Self {});"},
      {"macro_rules! m { () => { fn f(self) -> Self {} } }", "macro_rules! m { () => { fn f(self) -> Self {} } }"},
  };
  for (const Case& c : cases) EXPECT_TRUE(same_tokens_as(replaced(c.code), c.expected)) << c.code;
}

TEST(ReplaceReceiver, ReceiverWithoutGenerics) {
  const Case cases[] = {
      {"let _ = Self { a };", "let _ = Struct { a };"},
      {"Self::new();", "<Struct>::new();"},
      {"let Self(a) = x;", "let Struct(a) = x;"},
      {"m!(Self { a }, Self::new());", "m!(Struct { a }, <Struct>::new());"},
  };
  for (const Case& c : cases) EXPECT_TRUE(same_tokens_as(replaced(c.code, "Struct"), c.expected)) << c.code;
}

TEST(ReplaceReceiver, EnumReceiver) {
  EXPECT_TRUE(same_tokens_as(replaced("match x { Self::Variant(x) => {} }", "Enum<T>"),
                             "match x { Enum::<T>::Variant(x) => {} }"));
  EXPECT_TRUE(same_tokens_as(replaced("let _ = Self::Variant(x);", "Enum<T>"), "let _ = <Enum<T> >::Variant(x);"));
}

// Every token of a stream, groups' contents included, in order.
void flatten(const TokenStream& in, std::vector<const TokenTree*>& out) {
  for (const TokenTree& t : in) {
    out.push_back(&t);
    if (t.is_group()) flatten(t.stream, out);
  }
}

// The source text under each token's span, space separated ("·" for the call site).
std::string span_texts(const Source& src, const TokenStream& tokens) {
  std::vector<const TokenTree*> all;
  flatten(tokens, all);
  std::string out;
  for (const TokenTree* t : all) {
    if (!out.empty()) out += ' ';
    SpanId s = t->is_group() ? t->open_span : t->span;
    out += s == kCallSite ? "·" : src.range(s, s);
  }
  return out;
}

// Replaces in the statements of `src` with R = `Struct<T>` (spans from another source).
TokenStream replaced_in(const Source& src) {
  Node r = type_of("Struct<T>");
  auto block = parse_block_contents(src.tokens());
  EXPECT_TRUE(block.ok()) << src.text;
  if (!block.ok()) return {};
  ReplaceReceiver visitor(r);
  visitor.visit(block.value());
  return to_tokens(block.value());
}

TEST(ReplaceReceiver, NewTokensCarryTheSpanOfSelf) {
  struct SpanCase {
    const char* code;
    const char* spans;  // the source text under every output token
  };
  const SpanCase cases[] = {
      // the replacing type takes the span of `Self`
      {"let s: Self;", "let s : Self Self Self Self ;"},
      // `<`, R and `>` at `Self`; the `::` after `Self` keeps its own span
      {"Self::f;", "Self Self Self Self Self Self : : f ;"},
      // the turbofish `::` is new, at the call site
      {"Self;", "Self · · Self Self Self ;"},
      // a path pattern keeps the path form; the `::` before the rest is new as well
      {"let Self::V(x) = y;", "let Self · · Self Self Self · · V ( x = y ;"},
      {"self.x;", "self . x ;"},
      // in a macro body: `<`, `>` at `Self`; a group inside the body is rebuilt with
      // delimiters spanning the whole group, the body's own delimiters stay
      {"m!([Self::f]);", "m ! ( [Self::f] Self Self Self Self Self Self : : f ;"},
  };
  for (const SpanCase& c : cases) {
    Source src(c.code);
    EXPECT_EQ(span_texts(src, replaced_in(src)), c.spans) << c.code;
  }
}

TEST(ReplaceReceiver, UntouchedMacroBodyKeepsItsGroupSpans) {
  Source src("m!(a [b] c);");
  TokenStream out = replaced_in(src);
  EXPECT_EQ(span_texts(src, out), "m ! ( a [ b c ;");
}

TEST(ReplaceReceiver, TokenStreamRule) {
  Node r = type_of("Struct<T>");
  ReplaceReceiver visitor(r);
  TokenStream unchanged = testing::tokens("a + (b [c])");
  EXPECT_FALSE(visitor.visit_token_stream(unchanged));
  EXPECT_TRUE(same_tokens_as(unchanged, "a + (b [c])"));
  TokenStream nested = testing::tokens("a (b [self]) Self:: Self");
  EXPECT_TRUE(visitor.visit_token_stream(nested));
  EXPECT_TRUE(same_tokens_as(nested, "a (b [__self]) <Struct<T> >:: Struct<T>"));
}

TEST(ReplaceReceiver, Helpers) {
  EXPECT_TRUE(contains_fn(testing::tokens("a { b ( [ fn ] ) }")));
  EXPECT_TRUE(contains_fn(testing::tokens("fn")));
  EXPECT_FALSE(contains_fn(testing::tokens("a { b ( [ r#fn fun ] ) } \"fn\"")));
  TokenTree self_ident = make_ident("self", 7);
  EXPECT_TRUE(prepend_underscore_to_self(self_ident));
  EXPECT_EQ(self_ident.text, "__self");
  EXPECT_EQ(self_ident.span, 7u);
  TokenTree other = make_ident("Self", 7);
  EXPECT_FALSE(prepend_underscore_to_self(other));
  EXPECT_EQ(other.text, "Self");
}

TEST(ReplaceReceiver, SelfTyRespansTopLevelTokensOnly) {
  Source src("Struct<(A, B)>");
  auto ty = parse_type(src.tokens());
  ASSERT_TRUE(ty.ok());
  ReplaceReceiver visitor(ty.value());
  Source at("Self");
  Node copy = visitor.self_ty(at.tokens()[0].span);
  TokenStream t = to_tokens(copy);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].span, at.tokens()[0].span);
  EXPECT_EQ(t[2].open_span, at.tokens()[0].span);
  EXPECT_EQ(src.range(t[2].stream[0].span, t[2].stream[2].span), "A, B");
}

// The derive input after replacement with the item's own type `receiver`.
TokenStream derive_replaced(std::string_view item, std::string_view receiver) {
  auto parsed = parse_derive_input(testing::tokens(item));
  if (!parsed.ok()) {
    ADD_FAILURE() << "does not parse: " << item << ": " << parsed.error().message;
    return {};
  }
  Node r = type_of(receiver);
  replace_self_in_derive_input(parsed.value(), r);
  return to_tokens(parsed.value());
}

TEST(ReplaceReceiver, DeriveInputGenericsAndData) {
  const Case cases[] = {
      {"struct Node<T: PartialEq<Self>> where T: Into<Self> { next: Option<Box<Self>>, a: [u8; Self::LEN] }",
       "struct Node<T: PartialEq<Node<T> >> where T: Into<Node<T> > "
       "{ next: Option<Box<Node<T> >>, a: [u8; <Node<T> >::LEN] }"},
      {"struct Node<T = Self>(Self::X, Box<Self>) where T: Tr<Self>;",
       "struct Node<T = Node<T> >(<Node<T> >::X, Box<Node<T> >) where T: Tr<Node<T> >;"},
      {"enum Node<T> { A(Option<Box<Self>>), B { x: [u8; Self::N] }, C = Self::D }",
       "enum Node<T> { A(Option<Box<Node<T> >>), B { x: [u8; <Node<T> >::N] }, C = <Node<T> >::D }"},
      // visibilities keep `self`; field attributes are visited, the item's own are not
      {"#[self] pub(in self) struct Node<T> { pub(self) a: u8, pub(in self) b: u8, pub(in self::m) c: u8, "
       "#[self] d: u8 }",
       "#[self] pub(in self) struct Node<T> { pub(self) a: u8, pub(in self) b: u8, pub(in self::m) c: u8, "
       "#[__self] d: u8 }"},
  };
  for (const Case& c : cases) EXPECT_TRUE(same_tokens_as(derive_replaced(c.code, "Node<T>"), c.expected)) << c.code;
}

}  // namespace
}  // namespace fastmoor::utils
