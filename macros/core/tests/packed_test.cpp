// The packed-layout check: which `repr` forms count as packed, written plain
// or as raw identifiers, and the range each message covers.
#include <gtest/gtest.h>

#include "fastmoor/fastmoor.h"
#include "test_support.h"

namespace fastmoor::derive {
namespace {

using testing::Source;

TEST(PackedCheck, ReprFormsPlainAndRaw) {
  constexpr const char* kPacked = "#[fastmoor] attribute may not be used on #[repr(packed)] types @ ";
  struct Case {
    const char* attrs;
    const char* item;
    std::string expected;
  } cases[] = {
      {"#[repr(packed)]", "struct S { a: u8 }", std::string(kPacked) + "packed"},
      // rustc reads raw identifiers in attributes by their name
      {"#[repr(r#packed)]", "struct S { a: u8 }", std::string(kPacked) + "r#packed"},
      {"#[r#repr(packed)]", "struct S { a: u8 }", std::string(kPacked) + "packed"},
      {"#[r#repr(C, r#packed(2))]", "struct S { a: u8 }", std::string(kPacked) + "r#packed(2)"},
      {"#[repr(r#packed = \"1\")]", "struct S { a: u8 }",
       "#[repr(packed)] attribute should not be name-value pair @ r#packed = \"1\""},
      {"#[r#repr(r#packed)]", "enum E { A(u8) }",
       "#[repr(packed)] attribute should be applied to a struct or union @ r#packed"},
      // other paths are not `repr` or `packed`
      {"#[repr(C, align(2), a::packed)]", "struct S { a: u8 }", "<ok>"},
      {"#[a::repr(packed)] #[r#reprs(packed)]", "struct S { a: u8 }", "<ok>"},
      {"#[repr(r#packedx)]", "struct S { a: u8 }", "<ok>"},
  };
  for (const Case& c : cases) {
    Source src(std::string(c.attrs) + " #[pin(__private())] " + c.item);
    auto out = parse_derive(src.tokens());
    std::string got = out.ok() ? "<ok>" : out.error().message + " @ " + src.range(out.error());
    EXPECT_EQ(got, c.expected) << c.attrs;
  }
}

}  // namespace
}  // namespace fastmoor::derive
