// `Self` and `self` replacement: the rewrites in trees and in macro bodies, the
// spans the new tokens carry, and the derive's traversal of an item.
#include "utils/replace_receiver.h"

#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax_test_util.h"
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
      {"m!(Self::f, self, [Self { a }]);", "m!(Struct::<T> ::f, __self, [Struct::<T> { a }]);"},
      {"m!(Self: Clone);", "m!(Struct::<T>: Clone);"},
      {"let v = m![Self::X];", "let v = m![Struct::<T> ::X];"},
      {"m!(self { [ (fn) ] } Self);", "m!(__self { [ (fn) ] } Struct::<T>);"},
      {"m!(fn(&Self) -> Self, self);", "m!(fn(&Struct::<T>) -> Struct::<T>, __self);"},
      {"m!(impl Tr for X { const C: Self = Self; });", "m!(impl Tr for X { const C: Self = Self; });"},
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
      {"m!(Self { a }, Self::new());", "m!(Struct { a }, Struct::new());"},
  };
  for (const Case& c : cases) EXPECT_TRUE(same_tokens_as(replaced(c.code, "Struct"), c.expected)) << c.code;
}

// Tokens in a macro body may become a type, an expression or a pattern: `Self`
// takes the form valid in all three, and `self` is renamed only as the receiver.
TEST(ReplaceReceiver, MacroBodiesUseFormsValidInEveryPosition) {
  struct RCase {
    const char* receiver;
    const char* code;
    const char* expected;
  };
  const RCase cases[] = {
      // `Struct<T> { .. }` is no pattern and `<Enum<T>>::B(_)` no stable one
      {"Struct<T>", "assert!(matches!(&*self, Self { .. }));", "assert!(matches!(&*__self, Struct::<T> { .. }));"},
      {"Enum<T>", "assert!(matches!(&*self, Self::B(_)));", "assert!(matches!(&*__self, Enum::<T> ::B(_)));"},
      {"Struct<T>", "m!(<Self as Tr>::X, Vec::<Self>::new());",
       "m!(<Struct::<T> as Tr>::X, Vec::<Struct::<T> >::new());"},
      // `self::` and `::self` are module paths; `pub(self)` and `pub(in self)` restrictions
      {"Struct<T>", "assert_eq!(self::TOP, self.top);", "assert_eq!(self::TOP, __self.top);"},
      {"Struct<T>", "m!(a::self, self :: b, self.c, self);", "m!(a::self, self :: b, __self.c, __self);"},
      {"Struct<T>", "m!(pub(self) a, pub(in self) b, pub (self.x), (self));",
       "m!(pub(self) a, pub(in self) b, pub (__self.x), (__self));"},
      // lifetimes: kept on the type, inferred on a variant, and a struct-like
      // variant of an enum with lifetimes takes no arguments at all
      {"Ev<'a, T>", "m!(Self, Self(x), Self { x });", "m!(Ev::<'a, T>, Ev::<'a, T>(x), Ev::<'a, T> { x });"},
      {"Ev<'a, T>", "matches!(x, Self::V(_) | Self::U);", "matches!(x, Ev::<T> ::V(_) | Ev::<T> ::U);"},
      {"Ev<'a, T>", "m!(Self::new(), Self::C, Self::W { x }, Self::A::B {});",
       "m!(Ev::<T> ::new(), Ev::<T> ::C, Ev ::W { x }, Ev ::A::B {});"},
      {"Ev<'a, 'b>", "m!(Self::V(x), Self::W { x });", "m!(Ev ::V(x), Ev ::W { x });"},
      {"Ev<T>", "m!(Self::W { x });", "m!(Ev::<T> ::W { x });"},
      // a qualified receiver has no path to take a turbofish
      {"<S as Tr>::X", "m!(Self, Self::f);", "m!(<S as Tr>::X, < <S as Tr>::X>::f);"},
  };
  for (const RCase& c : cases)
    EXPECT_TRUE(same_tokens_as(replaced(c.code, c.receiver), c.expected)) << c.receiver << ": " << c.code;
}

// Paths through `Self` into an enum with lifetimes: tuple variants keep R's
// types (without them nothing infers `T`), struct-like variants take no
// arguments (rustc rejects lifetime arguments there, E0109, and type
// arguments without the lifetimes, E0107), and the type itself keeps all.
TEST(ReplaceReceiver, LifetimesOnTheReceiver) {
  const Case cases[] = {
      {"if let Some(Self::V(ref _x)) = None {}", "if let Some(Ev::<T>::V(ref _x)) = None {}"},
      {"let Self::W { x } = y;", "let Ev::W { x } = y;"},
      {"let _ = Self::W { x };", "let _ = Ev::W { x };"},
      {"let Self(a) = y;", "let Ev::<'a, T>(a) = y;"},
      {"let _ = Self { a };", "let _ = Ev::<'a, T> { a };"},
      {"let Self { a } = y;", "let Ev::<'a, T> { a } = y;"},
      {"let _ = Self::V(x);", "let _ = <Ev<'a, T> >::V(x);"},
      {"match x { Self::U => {} }", "match x { <Ev<'a, T> >::U => {} }"},
      {"let _: Self = x;", "let _: Ev<'a, T> = x;"},
  };
  for (const Case& c : cases) EXPECT_TRUE(same_tokens_as(replaced(c.code, "Ev<'a, T>"), c.expected)) << c.code;
  EXPECT_TRUE(same_tokens_as(replaced("let Self::V(x) = y;", "Ev<'a>"), "let Ev::V(x) = y;"));
  EXPECT_TRUE(same_tokens_as(replaced("let Self::V(x) = y;", "Ev<'a, 'b, T, N>"), "let Ev::<T, N>::V(x) = y;"));
}

// The self type of `impl PinnedDrop for $t` arrives in an invisible group.
TEST(ReplaceReceiver, ReceiverInAnInvisibleGroup) {
  auto r = parse_type(testing::with_groups("⟦⟦Struct<T>⟧⟧"));
  ASSERT_TRUE(r.ok());
  ReplaceReceiver visitor(r.value());
  auto block = parse_block_contents(testing::tokens("let Self { a } = Self::new(); m!(Self::f); let _: Self;"));
  ASSERT_TRUE(block.ok());
  visitor.visit(block.value());
  EXPECT_TRUE(same_tokens_as(to_tokens(block.value()),
                             "let Struct::<T> { a } = <Struct<T> >::new(); m!(Struct::<T> ::f); let _: Struct<T>;"));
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
      // in a macro body R takes the span of `Self` and the turbofish `::` is new; a
      // group inside the body is rebuilt with delimiters spanning the whole group,
      // the body's own delimiters stay
      {"m!([Self::f]);", "m ! ( [Self::f] Self · · Self Self Self : : f ;"},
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
  EXPECT_TRUE(same_tokens_as(nested, "a (b [__self]) Struct::<T> :: Struct::<T>"));
  // Module paths through `self` change nothing, not even the group spans.
  TokenStream modules = testing::tokens("(self::TOP) [a::self]");
  EXPECT_FALSE(visitor.visit_token_stream(modules));
}

TEST(ReplaceReceiver, Helpers) {
  for (const char* own : {"a { b ( [ impl ] ) }", "trait", "x { struct }", "(enum)", "[fn f]"})
    EXPECT_TRUE(defines_own_self(testing::tokens(own))) << own;
  EXPECT_FALSE(defines_own_self(testing::tokens("a { b ( [ r#impl fn ] ) } \"trait\" fn() -> Self, r#fn f")));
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
