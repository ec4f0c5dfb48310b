// Elided trait-object lifetimes that a reference around a field type would
// change, and how they are written out.
#include "utils/object_lifetime.h"

#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax_test_util.h"

namespace fastmoor::utils {
namespace {

using namespace syntax;

struct Case {
  const char* type;
  const char* written;  // what `&'pin (..)` holds; the type itself when nothing changes
};

TEST(ObjectLifetime, WritesTheFieldsDefaultWhereAReferenceWouldChangeIt) {
  const Case cases[] = {
      // raw pointers, tuples, slices, arrays, parentheses and fn pointers pass the default through
      {"*const dyn Fn()", "*const ::fastmoor::__private::ObjectLifetimeDefault<dyn Fn()>"},
      {"*mut dyn Tr", "*mut ::fastmoor::__private::ObjectLifetimeDefault<dyn Tr>"},
      {"*const (dyn Fn() + Send)", "*const ::fastmoor::__private::ObjectLifetimeDefault<dyn Fn() + Send>"},
      {"*const *mut dyn Tr", "*const *mut ::fastmoor::__private::ObjectLifetimeDefault<dyn Tr>"},
      {"dyn Fn() + Send", "::fastmoor::__private::ObjectLifetimeDefault<dyn Fn() + Send>"},
      {"(u8, *const dyn Tr)", "(u8, *const ::fastmoor::__private::ObjectLifetimeDefault<dyn Tr>)"},
      {"[*const dyn Tr; 2]", "[*const ::fastmoor::__private::ObjectLifetimeDefault<dyn Tr>; 2]"},
      {"[*const dyn Tr]", "[*const ::fastmoor::__private::ObjectLifetimeDefault<dyn Tr>]"},
      {"fn(*const dyn A) -> *const dyn B",
       "fn(*const ::fastmoor::__private::ObjectLifetimeDefault<dyn A>) -> *const "
       "::fastmoor::__private::ObjectLifetimeDefault<dyn B>"},
      {"fn(x: dyn A) -> dyn B",
       "fn(x: ::fastmoor::__private::ObjectLifetimeDefault<dyn A>) -> ::fastmoor::__private::ObjectLifetimeDefault<dyn "
       "B>"},
      {"*const dyn for<'a> Fn(&'a u8)", "*const ::fastmoor::__private::ObjectLifetimeDefault<dyn for<'a> Fn(&'a u8)>"},
      {"*const (Tr + Send)", "*const ::fastmoor::__private::ObjectLifetimeDefault<Tr + Send>"},
      {"*const (dyn Tr + Send +)", "*const ::fastmoor::__private::ObjectLifetimeDefault<dyn Tr + Send +>"},
      // references and generic arguments set the default of their own
      {"Box<dyn Tr>", "Box<dyn Tr>"},
      {"NonNull<dyn Tr>", "NonNull<dyn Tr>"},
      {"Option<*const dyn Tr>", "Option<*const dyn Tr>"},
      {"&'a dyn Tr", "&'a dyn Tr"},
      {"*const &'a dyn Tr", "*const &'a dyn Tr"},
      {"*const dyn Tr<*const dyn A>", "*const ::fastmoor::__private::ObjectLifetimeDefault<dyn Tr<*const dyn A> >"},
      // a path behind a pointer may be a bare trait object (2015, 2018), a
      // macro anywhere may expand to one: wrapped, unless a primitive type
      {"*const Tr", "*const ::fastmoor::__private::ObjectLifetimeDefault<Tr>"},
      {"*mut Node<T>", "*mut ::fastmoor::__private::ObjectLifetimeDefault<Node<T> >"},
      {"(u8, *const a::Tr)", "(u8, *const ::fastmoor::__private::ObjectLifetimeDefault<a::Tr>)"},
      {"fn(Fn()) -> u8", "fn(::fastmoor::__private::ObjectLifetimeDefault<Fn()>) -> u8"},
      {"ty!()", "::fastmoor::__private::ObjectLifetimeDefault<ty!()>"},
      {"*const ty!()", "*const ::fastmoor::__private::ObjectLifetimeDefault<ty!()>"},
      {"(u8, ty![x])", "(u8, ::fastmoor::__private::ObjectLifetimeDefault<ty![x]>)"},
      {"Box<ty!()>", "Box<ty!()>"},
      {"&'a ty!()", "&'a ty!()"},
      {"Tr", "Tr"},
      {"*const u8", "*const u8"},
      {"*mut [u8]", "*mut [u8]"},
      {"*const <T as Tr>::A", "*const <T as Tr>::A"},
      // named lifetimes and types without trait objects
      {"*const (dyn Tr + 'a)", "*const (dyn Tr + 'a)"},
      {"*const (dyn Tr + Send + 'static)", "*const (dyn Tr + Send + 'static)"},
      {"(u8, [u16; 4], fn(u8) -> u8)", "(u8, [u16; 4], fn(u8) -> u8)"},
  };
  for (const Case& c : cases) {
    Node ty = testing::type(c.type);
    bool changes = std::string_view(c.type) != c.written;
    EXPECT_EQ(has_inherited_object_lifetime(ty), changes) << c.type;
    if (changes) {
      EXPECT_TRUE(testing::prints_back(with_object_lifetimes(ty), c.written)) << c.type;
    }
  }
}

TEST(ObjectLifetime, LooksIntoInvisibleGroups) {
  // `*const $t` with `$t` = `dyn Tr`: the group is no place for a bare `+` after `*const`.
  auto ty = parse_type(testing::with_groups("*const ⟦dyn Tr⟧"));
  ASSERT_TRUE(ty.ok());
  ASSERT_TRUE(has_inherited_object_lifetime(ty.value()));
  EXPECT_TRUE(same_tokens(to_tokens(with_object_lifetimes(ty.value())),
                          testing::with_groups("*const ⟦::fastmoor::__private::ObjectLifetimeDefault<dyn Tr>⟧")));
  auto top = parse_type(testing::with_groups("⟦dyn Tr⟧"));
  ASSERT_TRUE(top.ok());
  EXPECT_TRUE(same_tokens(to_tokens(with_object_lifetimes(top.value())),
                          testing::with_groups("⟦::fastmoor::__private::ObjectLifetimeDefault<dyn Tr>⟧")));
}

// The wrapper's path is the macro's own; its angle brackets take the span of
// the object's first token, so that a bare `Tr<..>` inside them is judged in
// the user's edition (2015 or 2018: a trait object), not the macro's.
TEST(ObjectLifetime, NewTokensAreAtTheCallSiteButTheBrackets) {
  testing::Source src("*const dyn Tr");
  auto ty = parse_type(src.tokens());
  ASSERT_TRUE(ty.ok());
  // `*const ::fastmoor::__private::ObjectLifetimeDefault<dyn Tr>`
  TokenStream out = to_tokens(with_object_lifetimes(ty.value()));
  ASSERT_EQ(out.size(), 15u);
  EXPECT_EQ(src.range(out[0].span, out[1].span), "*const");
  EXPECT_EQ(src.range(out[12].span, out[13].span), "dyn Tr");
  for (std::size_t i : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) EXPECT_EQ(out[i].span, kCallSite) << i;
  EXPECT_EQ(src.range(out[11].span, out[11].span), "dyn");
  EXPECT_EQ(src.range(out[14].span, out[14].span), "dyn");
}

}  // namespace
}  // namespace fastmoor::utils
