// The argument grammar: every message with the source range it points at.
#include <gtest/gtest.h>

#include "fastmoor/fastmoor.h"
#include "test_support.h"

namespace fastmoor {
namespace {

using testing::Source;

// What the derive reports for an item carrying the given hidden-attribute arguments.
std::string derive_error(const Source& src) {
  // The result's error spans refer to the tokens of `src`, so the same `Source` must turn them
  // back into text.
  auto result = parse_derive(src.tokens());
  // The generated tokens are dropped here, so an `<ok>` case shows only that the input was
  // accepted.
  if (result.ok()) return "<ok>";
  return result.error().message + " @ " + src.range(result.error());
}

// The item is named `S` on purpose: the cases that pass `S` as a projection name rely on clashing
// with it. The pinned field keeps the rest of the item valid, so an error comes from the
// arguments.
std::string with_args(const std::string& args) {
  return "#[pin(__private(" + args + "))] struct S { #[pin] a: u8 }";
}

// `args` is the text inside `__private(...)` in the first table, but a whole item with its
// attributes in `HiddenAttributeForms`.
struct ArgCase {
  const char* args;
  const char* expected;  // "message @ source range"
};

TEST(Args, MessagesAndSpans) {
  // One trailing comma is accepted, but a second one is read where an argument name must start,
  // hence `expected identifier`. A repeated argument is reported over its full text, such as
  // `project = B`. Mutually exclusive pairs are reported at a fixed member, whichever comes first:
  // both orders of `UnsafeUnpin` and `!Unpin` point at `UnsafeUnpin`.
  const ArgCase cases[] = {
      {"", "<ok>"},
      {"PinnedDrop,", "<ok>"},
      {"project = A, project_ref = B, project_replace = C, UnsafeUnpin", "<ok>"},
      {"PinnedDrop, PinnedDrop", "duplicate `PinnedDrop` argument @ PinnedDrop"},
      {"UnsafeUnpin, UnsafeUnpin", "duplicate `UnsafeUnpin` argument @ UnsafeUnpin"},
      {"!Unpin, !Unpin", "duplicate `!Unpin` argument @ !Unpin"},
      {"!", "expected `!Unpin`, found `!` @ !"},
      {"!Send", "expected `Unpin` @ Send"},
      {"project_replace, project_replace = Own", "duplicate `project_replace` argument @ project_replace = Own"},
      {"project_replace = Own, project_replace", "duplicate `project_replace` argument @ project_replace"},
      {"project = A, project = B", "duplicate `project` argument @ project = B"},
      {"project = A, project", "expected `project = <identifier>`, found `project` @ project"},
      {"project =", "expected `project = <identifier>`, found `project =` @ project ="},
      {"project A", "expected `=` @ A"},
      {"project = 1", "expected identifier @ 1"},
      {"project = A B", "expected `,` @ B"},
      {"Replace", "`Replace` argument was removed, use `project_replace` argument instead @ Replace"},
      {"Foo", "unexpected argument: Foo @ Foo"},
      {",", "expected identifier @ ,"},
      {"PinnedDrop,,", "expected identifier @ ,"},
      {"crate", "expected identifier, found keyword `crate` @ crate"},
      {"project = A, project_ref = A", "name `A` is already specified by `project` argument @ A"},
      {"project = A, project_replace = A", "name `A` is already specified by `project` argument @ A"},
      {"project_ref = B, project_replace = B", "name `B` is already specified by `project_ref` argument @ B"},
      {"project_replace = B", "<ok>"},
      {"project_replace, PinnedDrop", "arguments `PinnedDrop` and `project_replace` are mutually exclusive @ PinnedDrop"},
      {"UnsafeUnpin, !Unpin", "arguments `UnsafeUnpin` and `!Unpin` are mutually exclusive @ UnsafeUnpin"},
      {"!Unpin, UnsafeUnpin", "arguments `UnsafeUnpin` and `!Unpin` are mutually exclusive @ UnsafeUnpin"},
      {"project = S", "name `S` is the same as the original type name @ S"},
      {"project = P, project_ref = S", "name `S` is the same as the original type name @ S"},
      {"project_replace = S", "name `S` is the same as the original type name @ S"},
  };
  for (const ArgCase& c : cases) {
    // Each case gets its own `Source`, which has to live until `derive_error` has looked up the
    // range.
    Source src(with_args(c.args));
    // The same-name checks point into the arguments, not at the item's name.
    std::string got = derive_error(src);
    EXPECT_EQ(got, c.expected) << "args: " << c.args;
  }
}

TEST(Args, EndOfInputPointsAtTheCallSite) {
  // Through `#[fastmoor]` the argument group is written with the call-site span.
  Source src("struct S { #[pin] a: u8 }");
  // These tokens are lexed apart from `src`, as the compiler hands an attribute its arguments
  // separately from the item.
  syntax::TokenStream args = testing::tokens("project_replace =");
  syntax::TokenStream rewritten = attribute(args, src.tokens());
  syntax::TokenStream input;
  // Drops each `#` and bracket group that form a `derive` attribute and copies everything else, so
  // that `parse_derive` gets the item with its remaining attributes.
  for (std::size_t i = 0; i < rewritten.size(); ++i) {
    // The order of the conditions matters: the bound is checked before `i + 1` is read, and the
    // group must be non-empty before its first token is.
    if (i + 1 < rewritten.size() && rewritten[i].is_punct('#') && !rewritten[i + 1].stream.empty() &&
        rewritten[i + 1].stream[0].is_ident("derive")) {
      // Steps over the group; the loop's own increment then passes the `#`'s successor, so neither
      // token is copied.
      ++i;
      continue;
    }
    input.push_back(rewritten[i]);
  }
  auto result = parse_derive(input);
  // An assertion, not an expectation, because `error()` is read next and needs a failed result.
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "expected `project_replace = <identifier>`, found `project_replace =`");
  // The same end of input without going through `attribute`: the list stops right after `project`,
  // so the message quotes the name without an `=`.
  auto trailing = parse_derive(
      testing::tokens("#[pin(__private(project))] struct S { #[pin] a: u8 }"));
  ASSERT_FALSE(trailing.ok());
  EXPECT_EQ(trailing.error().message, "expected `project = <identifier>`, found `project`");
}

TEST(Args, HiddenAttributeForms) {
  // With two `pin` attributes on the item, the one reported is not always the second: `#[pin(x)]`
  // before the `__private` one is itself the range. An item with no attribute has no token to
  // blame, so its error falls on the call site.
  const ArgCase cases[] = {
      {"struct S { #[pin] a: u8 }", "#[fastmoor] attribute has been removed @ <call site>"},
      {"#[fastmoor] #[pin(__private())] struct S { #[pin] a: u8 }", "duplicate #[fastmoor] attribute @ #[fastmoor]"},
      {"#[pin] struct S { #[pin] a: u8 }", "expected attribute arguments in parentheses: `pin(...)` @ pin"},
      {"#[pin = 1] struct S { #[pin] a: u8 }", "expected `(` @ ="},
      {"#[pin(x y)] struct S { #[pin] a: u8 }", "unexpected token @ y"},
      {"#[pin(__private(A) y)] struct S { #[pin] a: u8 }", "unexpected token @ y"},
      {"#[pin(__private()) ] #[pin(__private())] struct S { #[pin] a: u8 }",
       "duplicate #[pin] attribute @ #[pin(__private())]"},
      {"#[pin(x)] #[pin(__private())] struct S { #[pin] a: u8 }", "duplicate #[pin] attribute @ #[pin(x)]"},
      {"#[pin[__private()]] struct S { #[pin] a: u8 }", "<ok>"},
      {"#[pin[__private]] struct S { #[pin] a: u8 }",
       "#[pin] attribute on the item must come from #[fastmoor]; write #[fastmoor] on the item instead of deriving "
       "`__FastmoorInternalDerive` directly @ #[pin[__private]]"},
      {"#[pin(__private())] union U { a: u8 }", "#[fastmoor] attribute may only be used on structs or enums @ "
                                                "#[pin(__private())] union U { a: u8 }"},
      {"#[pin(__private(Foo))] union U { a: u8 }", "#[fastmoor] attribute may only be used on structs or enums @ "
                                                   "#[pin(__private(Foo))] union U { a: u8 }"},
      // rustc reads raw attribute names as the plain ones
      {"#[r#pin(r#__private())] struct S { #[pin] a: u8 }", "<ok>"},
      {"#[r#fastmoor] #[pin(__private())] struct S { #[pin] a: u8 }",
       "duplicate #[fastmoor] attribute @ #[r#fastmoor]"},
      {"#[pin(__private())] #[r#pin(__private())] struct S { #[pin] a: u8 }",
       "duplicate #[pin] attribute @ #[r#pin(__private())]"},
      {"#[pin(__private())] struct S { #[pin] #[r#pin] a: u8 }", "duplicate #[pin] attribute @ #[r#pin]"},
      {"#[pin(__private())] struct S { #[r#pin(x)] a: u8 }", "unexpected token in attribute @ ("},
  };
  for (const ArgCase& c : cases) {
    // The text is used as it stands, without `with_args`, because the attributes around the
    // arguments are what varies.
    Source src(c.args);
    EXPECT_EQ(derive_error(src), c.expected) << c.args;
  }
}

// `#[r#pin]` on a field pins it, as rustc reads it as the derive's helper.
TEST(Args, RawPinOnAFieldPinsIt) {
  // Both the item's attribute and the field's are raw, and `b` stays unpinned as the contrast to
  // `a`.
  Source src("#[r#pin(r#__private())] struct S { #[r#pin] a: u8, b: u8 }");
  auto out = parse_derive(src.tokens());
  ASSERT_TRUE(out.ok()) << out.error().message;
  std::string text;
  // Spaces and newlines are removed so that the searches below don't depend on how the printer
  // spaces tokens; `a: ::fastmoor` thus reads `a:::fastmoor`.
  for (char c : syntax::to_string(out.value()))
    if (c != ' ' && c != '\n') text += c;
  // Both fields are `u8`, so the leading field name is what tells the matches apart: `a` must be
  // wrapped in `Pin`, while `b` must be a plain mutable reference.
  EXPECT_NE(text.find("a:::fastmoor::__private::Pin<&'pinmut(u8)>,"), std::string::npos) << text;
  EXPECT_NE(text.find("b:&'pinmut(u8),"), std::string::npos) << text;
  EXPECT_NE(text.find("__field0:u8,"), std::string::npos) << text;
}

}  // namespace
}  // namespace fastmoor
