// The proof that field types copied into the generated block keep their
// meaning: emitted exactly for copies of field types that hold a macro, with
// one check per copy, and the runtime's alias moved out of such a macro's way.
#include <gtest/gtest.h>

#include <string>

#include "fastmoor/fastmoor.h"
#include "test_support.h"

namespace fastmoor::derive {
namespace {

using testing::Source;

// The expansion's text without whitespace, so that fragments compare by tokens.
std::string squashed_expansion(const std::string& item) {
  Source src(item);
  auto out = parse_derive(src.tokens());
  if (!out.ok()) return "<error: " + out.error().message + ">";
  std::string text;
  for (char c : syntax::to_string(out.value()))
    if (c != ' ' && c != '\n') text += c;
  return text;
}

std::string squashed(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

bool has(const std::string& expansion, const std::string& fragment) {
  return expansion.find(squashed(fragment)) != std::string::npos;
}

TEST(FieldTypeProof, OnlyCopiesOfMacroTypesAreChecked) {
  // No macro: nothing to prove, and the runtime keeps its usual alias.
  std::string plain = squashed_expansion("#[pin(__private())] struct S<T> { #[pin] a: T, b: u8 }");
  EXPECT_FALSE(has(plain, "__assert_field_types")) << plain;
  EXPECT_TRUE(has(plain, "extern crate fastmoor as _fastmoor;")) << plain;

  // A macro in a pinned field: its copies in the hidden struct and in both
  // unnamed projection types; the unpinned field without a macro is left out.
  std::string pinned = squashed_expansion("#[pin(__private())] struct S<T> { #[pin] a: m!(T), b: u8 }");
  EXPECT_TRUE(has(pinned, "extern crate fastmoor as _fastmoor_;")) << pinned;
  EXPECT_TRUE(has(pinned,
                  "fn __assert_field_types<'pin, T>(__this: &S<T>, __unpin: &__S<'pin, T>, "
                  "__proj: &__SProjection<'pin, T>, __proj_ref: &__SProjectionRef<'pin, T>,) where S<T>: 'pin {"
                  " match __this { S { a: __field_ty0, .. } => {"
                  " _fastmoor_::__private::assert_same_type((__field_ty0, &__unpin.__field0));"
                  " _fastmoor_::__private::assert_same_type((__field_ty0, &*__proj.a));"
                  " _fastmoor_::__private::assert_same_type((__field_ty0, &*__proj_ref.a)); } } }"))
      << pinned;

  // Named projection types stand outside the block; `!Unpin` has no hidden
  // struct: nothing is copied into the block, nothing is proved.
  std::string outside = squashed_expansion(
      "#[pin(__private(project = P, project_ref = R, !Unpin))] struct S { #[pin] a: m!(), b: n!() }");
  EXPECT_FALSE(has(outside, "__assert_field_types")) << outside;

  // The owned projection type of `project_replace`: a pinned field's copy is
  // `PhantomData<..>`; a tuple struct's fields are named by position.
  std::string owned = squashed_expansion(
      "#[pin(__private(project = P, project_ref = R, project_replace))] struct S(#[pin] m!(), u8, n![]);");
  EXPECT_TRUE(has(owned, "S { 0: __field_ty0, 2: __field_ty1, .. } => {"
                         " _fastmoor_::__private::assert_same_type((__field_ty0, &__unpin.__field0));"
                         " _fastmoor_::__private::assert_same_type("
                         "(&_fastmoor_::__private::phantom_of(__field_ty0), &__own.0));"
                         " _fastmoor_::__private::assert_same_type((__field_ty1, &__own.2)); }"))
      << owned;
  EXPECT_TRUE(has(owned, "__own: &__SProjectionOwned,")) << owned;
}

TEST(FieldTypeProof, EnumsMatchTheVariantsThatHoldCopies) {
  std::string e = squashed_expansion(
      "#[pin(__private(project = P))] enum E<T> { A(u8), B { #[pin] x: m!(T), y: n!() }, C(#[pin] T) }");
  EXPECT_TRUE(has(e, "match __this { E::B { x: __field_ty0, .. } => {"
                     " _fastmoor_::__private::assert_same_type((__field_ty0, &__unpin.__field0)); }"
                     " _ => {} }"))
      << e;
  // Every variant listed: no catch-all arm, which rustc would call unreachable.
  std::string all = squashed_expansion("#[pin(__private(project = P))] enum E { A(#[pin] m!()) }");
  EXPECT_TRUE(has(all, "match __this { E::A { 0: __field_ty0, .. } => {")) << all;
  EXPECT_FALSE(has(all, "_ => {}")) << all;
}

}  // namespace
}  // namespace fastmoor::derive
