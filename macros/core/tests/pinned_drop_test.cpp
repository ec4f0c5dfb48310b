// `#[pinned_drop]`: every validation message with the source range it points
// at and the order of the checks, the stand-by implementation after an error,
// and the shape and spans of the rewritten block.
#include "pinned_drop/pinned_drop.h"

#include <gtest/gtest.h>

#include "pinned_drop/expand.h"
#include "pinned_drop/validate.h"
#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax_test_util.h"
#include "test_support.h"

namespace fastmoor::pinned_drop {
namespace {

using namespace syntax;
using testing::Source;
using testing::same_tokens_as;

// What validation reports for an impl block: "<ok>" or "message @ source range".
std::string validation(const char* text) {
  // `Source` keeps the text together with its tokens, so the spans in an error can be turned back
  // into the piece of text they cover.
  Source src(text);
  auto block = parse_item_impl(src.tokens());
  // A row whose code does not parse gets a text of its own. It matches no expected string, so a
  // typing mistake in a test is not taken for a validation result.
  if (!block.ok()) return "does not parse: " + block.error().message + " @ " + src.range(block.error());
  // An empty status means that the block is accepted. Otherwise it carries one error, the first
  // that is not under `#[cfg]`, so a row with several mistakes shows which check comes first.
  Status error = validate_impl(block.value());
  if (!error) return "<ok>";
  return error->message + " @ " + src.range(*error);
}

// `expected` is a std::string and not a pointer because many rows build it at run time with `only`
// or `arg`.
struct Case {
  const char* code;
  std::string expected;
};

// Both prefixes end in ` @ `, so the helpers below just append the source range: `only("S")` ends
// in "trait @ S".
constexpr const char* kOnly = "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait @ ";
constexpr const char* kArg = "method `drop` must take an argument `self: Pin<&mut Self>` @ ";

std::string only(const char* at) { return std::string(kOnly) + at; }
std::string arg(const char* at) { return std::string(kArg) + at; }

// The range is as important as the message, since it is what the compiler underlines. A wrong
// trait is marked at its whole path with arguments, an inherent impl at its self type, and a
// missing `drop` at the entire block with its attributes.
TEST(PinnedDropValidation, ImplChecks) {
  // The trait must be the bare name: a leading `::`, a prefix or even empty `<>` is refused. The
  // attribute counts as a duplicate when its path is just `pinned_drop`, whatever its arguments,
  // so `a::pinned_drop` passes. The self type may be any path, even a qualified one like `<S as
  // Tr>::X`.
  const Case cases[] = {
      {"impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", "<ok>"},
      {"impl<T> PinnedDrop for S<T> where T: Copy { fn drop(mut self: Pin<&mut Self>) {} }", "<ok>"},
      {"impl !PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", "<ok>"},
      {"impl PinnedDrop for <S as Tr>::X { fn drop(self: Pin<&mut Self>) {} }", "<ok>"},
      {"#[pinned_drop] impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }",
       "duplicate #[pinned_drop] attribute @ #[pinned_drop]"},
      {"#[doc = \"x\"] #[pinned_drop(x)] #[pinned_drop] impl PinnedDrop for S {}",
       "duplicate #[pinned_drop] attribute @ #[pinned_drop(x)]"},
      {"#[a::pinned_drop] #[::pinned_drop] impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", "<ok>"},
      {"impl S { fn drop(self: Pin<&mut Self>) {} }", only("S")},
      {"impl<T> Vec<T> { fn drop(self: Pin<&mut Self>) {} }", only("Vec<T>")},
      {"impl Drop for S { fn drop(self: Pin<&mut Self>) {} }", only("Drop")},
      {"impl a::PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", only("a::PinnedDrop")},
      {"impl ::PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", only("::PinnedDrop")},
      {"impl PinnedDrop<T> for S { fn drop(self: Pin<&mut Self>) {} }", only("PinnedDrop<T>")},
      {"impl PinnedDrop<> for S { fn drop(self: Pin<&mut Self>) {} }", only("PinnedDrop<>")},
      {"unsafe impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` is not unsafe @ unsafe"},
      {"impl PinnedDrop for S {}", "not all trait items implemented, missing: `drop` @ impl PinnedDrop for S {}"},
      {"#[doc = \"x\"] impl PinnedDrop for S { #![allow(unused)] }",
       "not all trait items implemented, missing: `drop` @ #[doc = \"x\"] impl PinnedDrop for S { #![allow(unused)] }"},
      {"impl PinnedDrop for &S { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported @ &S"},
      {"impl PinnedDrop for (S, S) { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported @ (S, S)"},
      {"impl PinnedDrop for [S; 2] { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported @ [S; 2]"},
      {"impl PinnedDrop for dyn Tr { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported @ dyn Tr"},
  };
  for (const Case& c : cases) EXPECT_EQ(validation(c.code), c.expected) << c.code;
}

// These rows break two or more rules at once and expect the message of the first check that runs.
// Moving a check in the validation changes what users see for such a block, and this is where it
// shows.
TEST(PinnedDropValidation, ImplCheckOrder) {
  // The first row is an inherent impl, `unsafe`, and without `drop` besides having the attribute
  // twice, yet it reports the attribute.
  const Case cases[] = {
      // the duplicate attribute is checked before anything else
      {"#[pinned_drop] unsafe impl S {}", "duplicate #[pinned_drop] attribute @ #[pinned_drop]"},
      // an inherent impl before `unsafe`
      {"unsafe impl S {}", only("S")},
      // `unsafe` before the missing item
      {"unsafe impl PinnedDrop for S {}", "implementing the trait `PinnedDrop` is not unsafe @ unsafe"},
      // the missing item before the self type
      {"impl PinnedDrop for &S {}", "not all trait items implemented, missing: `drop` @ impl PinnedDrop for &S {}"},
      // the self type before the items
      {"impl PinnedDrop for &S { fn f() {} }", "implementing the trait `PinnedDrop` on this type is unsupported @ &S"},
  };
  for (const Case& c : cases) EXPECT_EQ(validation(c.code), c.expected) << c.code;
}

// Items are checked in source order, so a constant after a good `drop` is still found. Errors
// about an item as a whole cover it with its attributes, as in `#[doc = "x"] type X = u8;`, while
// a method with a foreign name is marked at the name.
TEST(PinnedDropValidation, ItemChecks) {
  const Case cases[] = {
      {"impl PinnedDrop for S { const C: u8 = 0; }", "const `C` is not a member of trait `PinnedDrop` @ const C: u8 = 0;"},
      {"impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} const C: u8 = 0; }",
       "const `C` is not a member of trait `PinnedDrop` @ const C: u8 = 0;"},
      {"impl PinnedDrop for S { #[doc = \"x\"] type X = u8; }",
       "type `X` is not a member of trait `PinnedDrop` @ #[doc = \"x\"] type X = u8;"},
      {"impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} #[inline] fn drop(self: Pin<&mut Self>) {} }",
       "duplicate definitions with name `drop` @ #[inline] fn drop(self: Pin<&mut Self>) {}"},
      // the second method's signature is checked before it counts as a duplicate
      {"impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} fn drop(&self) {} }", arg("&self")},
      {"impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} fn f(&self) {} }",
       "method `f` is not a member of trait `PinnedDrop` @ f"},
      // items that are neither constants, types nor functions
      {"impl PinnedDrop for S { m!(); }", "unexpected item in `PinnedDrop` implementation @ m!();"},
      {"impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} a::m! { x } }",
       "unexpected item in `PinnedDrop` implementation @ a::m! { x }"},
      {"impl PinnedDrop for S { fn drop(self: Pin<&mut Self>); }",
       "associated function in `impl` without body @ fn drop(self: Pin<&mut Self>);"},
  };
  for (const Case& c : cases) EXPECT_EQ(validation(c.code), c.expected) << c.code;
}

// Items under `#[cfg]`: their errors are kept for the expansion to gate, and
// only a second `drop` without `#[cfg]` after a first one is a duplicate.
TEST(PinnedDropValidation, CfgGatedItems) {
  // A correct `drop`, used as the building block of the rows below.
  const char* d = "fn drop(self: Pin<&mut Self>) {}";
  struct GatedCase {
    // The text between the braces of the impl, which is added around it in the loop.
    std::string items;
    std::string expected;
    // Positions count the items from 0, so a gated constant that follows one `drop` is listed as
    // 1.
    std::vector<std::string> gated;  // "position: message @ range"
  };
  // Puts the attribute in front of a correct method: `cfg("unix")` gives `#[cfg(unix)] fn
  // drop(self: Pin<&mut Self>) {}`.
  auto cfg = [&](const char* pred) { return std::string("#[cfg(") + pred + ")] " + d; };
  // A gated method next to a plain one passes in either order, as the condition may remove it. In
  // the fourth row two plain ones remain, and the reported range has no `#[cfg(a)]`. In the sixth
  // row the gated type is put on the list and checking goes on, so the plain constant after it
  // becomes the returned error.
  const GatedCase cases[] = {
      {cfg("unix") + " " + cfg("not(unix)"), "<ok>", {}},
      {std::string(d) + " " + cfg("a"), "<ok>", {}},
      {cfg("a") + " " + d, "<ok>", {}},
      {std::string(d) + " " + cfg("a") + " " + d, std::string("duplicate definitions with name `drop` @ ") + d, {}},
      {std::string(d) + " #[cfg(any())] const C: u8 = 0;", "<ok>",
       {"1: const `C` is not a member of trait `PinnedDrop` @ #[cfg(any())] const C: u8 = 0;"}},
      {"#[cfg(a)] type X = u8; const C: u8 = 0;", "const `C` is not a member of trait `PinnedDrop` @ const C: u8 = 0;",
       {"0: type `X` is not a member of trait `PinnedDrop` @ #[cfg(a)] type X = u8;"}},
      {"#[cfg(a)] fn drop(&self) {}", "<ok>", {"0: " + arg("&self")}},
      {"#[cfg(a)] m!();", "<ok>", {"0: unexpected item in `PinnedDrop` implementation @ #[cfg(a)] m!();"}},
      // `cfg_attr` is not looked into: the item is checked as it stands
      {"#[cfg_attr(a, cfg(b))] const C: u8 = 0;",
       "const `C` is not a member of trait `PinnedDrop` @ #[cfg_attr(a, cfg(b))] const C: u8 = 0;", {}},
  };
  for (const GatedCase& c : cases) {
    std::string text = "impl PinnedDrop for S { " + c.items + " }";
    Source src(text);
    auto block = parse_item_impl(src.tokens());
    ASSERT_TRUE(block.ok()) << text;
    syntax::Array<GatedError> gated;
    // With the list passed in, errors of gated items are collected there and the return value
    // holds just an ungated one. Both results have to be looked at: an empty status alone does not
    // mean that there is nothing to report.
    Status error = validate_impl(block.value(), &gated);
    EXPECT_EQ(error ? error->message + " @ " + src.range(*error) : "<ok>", c.expected) << text;
    std::vector<std::string> got;
    for (const GatedError& g : gated)
      got.push_back(std::to_string(g.item) + ": " + g.error.message + " @ " + src.range(g.error));
    // The lists are compared as a whole, so an extra, a missing or a misplaced entry fails, and
    // rows with `{}` check that nothing was gated.
    EXPECT_EQ(got, c.gated) << text;
  }
}

// Validation of a block whose one item is the method `method`.
std::string method_validation(const std::string& method) {
  // The text is a local that lives until `validation` has returned, and the result is a string of
  // its own, so no pointer into the text is left behind.
  std::string text = "impl PinnedDrop for S { " + method + " }";
  return validation(text.c_str());
}

// The receiver must be typed, and its type a path whose last segment is `Pin` with the one
// argument `&mut Self`. What stands before that segment is free, so `core::pin::Pin<&mut Self>`
// passes, but a qualified `<X as Y>::Pin` does not.
TEST(PinnedDropValidation, SignatureChecks) {
  // A lifetime in the reference and a trailing comma are accepted. The return type must be absent
  // or literally `()`, so the parenthesised `(())` is refused although it means the same. A
  // parameter error covers all the parameters without their parentheses, or the `()` itself when
  // there are none to mark.
  const Case cases[] = {
      {"fn drop(self: Pin<&mut Self>) {}", "<ok>"},
      {"fn drop(mut self: Pin<&mut Self>) {}", "<ok>"},
      {"fn drop(self: Pin<&'a mut Self>) {}", "<ok>"},
      {"fn drop(self: core::pin::Pin<&mut Self>) {}", "<ok>"},
      {"fn drop(self: ::fastmoor::__private::Pin<&mut Self>) {}", "<ok>"},
      {"fn drop(self: Pin<&mut Self>,) {}", "<ok>"},
      {"fn drop(self: Pin<&mut Self>) -> () {}", "<ok>"},
      // nothing else of the signature is examined
      {"pub const async extern \"C\" fn drop<U: Clone>(#[a] self: Pin<&mut Self>) where U: Copy {}", "<ok>"},
      {"fn drop2(self: Pin<&mut Self>) {}", "method `drop2` is not a member of trait `PinnedDrop` @ drop2"},
      {"fn r#drop(self: Pin<&mut Self>) {}", "method `r#drop` is not a member of trait `PinnedDrop` @ r#drop"},
      {"fn drop(self: Pin<&mut Self>) -> u8 {}", "method `drop` must return the unit type @ u8"},
      {"fn drop(self: Pin<&mut Self>) -> (()) {}", "method `drop` must return the unit type @ (())"},
      {"fn drop(self: Pin<&mut Self>) -> Self {}", "method `drop` must return the unit type @ Self"},
      {"fn drop() {}", arg("()")},
      {"fn drop(self: Pin<&mut Self>, x: u8) {}", arg("self: Pin<&mut Self>, x: u8")},
      {"fn drop(&mut self) {}", arg("&mut self")},
      {"fn drop(&self) {}", arg("&self")},
      {"fn drop(self) {}", arg("self")},
      {"fn drop(mut self) {}", arg("mut self")},
      {"fn drop(this: Pin<&mut Self>) {}", arg("this: Pin<&mut Self>")},
      {"fn drop(#[a] this: Pin<&mut Self>) {}", arg("#[a] this: Pin<&mut Self>")},
      {"fn drop(self: Pin<&Self>) {}", arg("self: Pin<&Self>")},
      {"fn drop(self: Pin<&mut Self, X>) {}", arg("self: Pin<&mut Self, X>")},
      {"fn drop(self: Pin<&mut T>) {}", arg("self: Pin<&mut T>")},
      {"fn drop(self: Pin<&mut &mut Self>) {}", arg("self: Pin<&mut &mut Self>")},
      {"fn drop(self: Pin<&mut ::Self>) {}", arg("self: Pin<&mut ::Self>")},
      {"fn drop(self: Pin<Box<Self>>) {}", arg("self: Pin<Box<Self>>")},
      {"fn drop(self: Pin) {}", arg("self: Pin")},
      {"fn drop(self: Pin<'a>) {}", arg("self: Pin<'a>")},
      {"fn drop(self: Box<Self>) {}", arg("self: Box<Self>")},
      {"fn drop(self: Pin::<&mut Self>::X) {}", arg("self: Pin::<&mut Self>::X")},
      {"fn drop(self: <X as Y>::Pin<&mut Self>) {}", arg("self: <X as Y>::Pin<&mut Self>")},
      {"fn drop(self: &mut Pin<&mut Self>) {}", arg("self: &mut Pin<&mut Self>")},
      {"unsafe fn drop(self: Pin<&mut Self>) {}", "implementing the method `drop` is not unsafe @ unsafe"},
      // the order: name, return type, parameters, `unsafe`
      {"unsafe fn drop2() -> u8 {}", "method `drop2` is not a member of trait `PinnedDrop` @ drop2"},
      {"unsafe fn drop() -> u8 {}", "method `drop` must return the unit type @ u8"},
      {"unsafe fn drop(&mut self) {}", arg("&mut self")},
  };
  for (const Case& c : cases) EXPECT_EQ(method_validation(c.code), c.expected) << c.code;
}

// The tokens of `in` whose spans lie from `start` to `end`, invisible groups
// flattened (the lexer numbers spans in source order).
void tokens_between(const TokenStream& in, SpanId start, SpanId end, TokenStream& out) {
  for (const TokenTree& t : in) {
    // An invisible group is entered without looking at its own spans and is not copied itself.
    // What comes out is the plain tokens, which can be compared with text that has no markers.
    if (t.is_group(Delimiter::None)) {
      tokens_between(t.stream, start, end, out);
    } else if (t.is_group() ? t.open_span >= start && t.close_span <= end : t.span >= start && t.span <= end) {
      // A delimited group that lies wholly in the range is taken as one token tree with its
      // contents, so its inner tokens must not be added again.
      out.push_back(t);
    } else if (t.is_group()) {
      // The range may start inside a group that opens before it. For a receiver error the impl's
      // braces and the method's parentheses are both entered this way, and then the tokens of
      // `self: Pin<&mut T>` are copied.
      tokens_between(t.stream, start, end, out);
    }
  }
}

// A `macro_rules!` caller passes the self type as `$t:ty` or `$p:path`, the
// receiver's types as `$t:ty` and the body as `$b:block`: invisible groups
// (written `⟦..⟧` here) that validation looks through.
TEST(PinnedDropValidation, FragmentsInInvisibleGroups) {
  // The groups may be nested and may stand at the self type, the receiver's type, the reference
  // inside `Pin<..>`, the `Self` in it or the body. Looking through them must not soften the
  // checks: `⟦&S⟧` is still a reference and `⟦T⟧` still not `Self`.
  const Case cases[] = {
      {"impl PinnedDrop for ⟦S<T>⟧ { fn drop(self: Pin<&mut Self>) {} }", "<ok>"},
      {"impl PinnedDrop for ⟦⟦a::S⟧⟧ { fn drop(self: Pin<&mut ⟦Self⟧>) ⟦{}⟧ }", "<ok>"},
      {"impl PinnedDrop for S { fn drop(self: ⟦Pin<&mut Self>⟧) {} }", "<ok>"},
      {"impl PinnedDrop for S { fn drop(self: Pin<⟦&mut ⟦Self⟧⟧>) {} }", "<ok>"},
      {"impl PinnedDrop for ⟦&S⟧ { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported @ &S"},
      {"impl PinnedDrop for S { fn drop(self: Pin<&mut ⟦T⟧>) {} }", arg("self: Pin<&mut T>")},
      {"impl PinnedDrop for S { fn drop(self: Pin<⟦&Self⟧>) {} }", arg("self: Pin<&Self>")},
  };
  for (const Case& c : cases) {
    // This helper turns the markers into real invisible groups, which ordinary source text has no
    // way to write.
    TokenStream tokens = testing::with_groups(c.code);
    auto block = parse_item_impl(tokens);
    ASSERT_TRUE(block.ok()) << c.code;
    Status error = validate_impl(block.value());
    // The source text has the groups' markers: compare the tokens in the range.
    std::string got = "<ok>";
    // The error's two spans mark its ends, and the tokens between them are printed in place of a
    // cut from the source.
    if (error) {
      TokenStream range;
      tokens_between(tokens, error->start, error->end, range);
      got = error->message + " @ " + to_string(range);
    }
    std::string want = c.expected;
    std::size_t at = want.find(" @ ");
    // The part after ` @ ` is split into tokens and printed again, so that its spacing is that of
    // `to_string`, like the other side. The 3 is the length of ` @ `. An expected `<ok>` has no
    // such part and is left alone.
    if (at != std::string::npos) want = want.substr(0, at + 3) + to_string(testing::tokens(want.substr(at + 3)));
    EXPECT_EQ(got, want) << c.code;
  }
}

// The macro's output for `#[pinned_drop(args)]` on the block.
TokenStream expansion(const Source& src, const TokenStream& args = {}) {
  auto block = parse_item_impl(src.tokens());
  // The function returns a value, so a fatal check is not possible here. The empty stream returned
  // below makes the caller's comparison fail as well.
  EXPECT_TRUE(block.ok()) << src.text;
  if (!block.ok()) return {};
  // This is the entry for a block that parsed, so validation, the stand-by and the expansion all
  // run behind it. With the default empty `args` it acts as a bare `#[pinned_drop]`.
  return attribute(args, block.take());
}

// Fits blocks whose self type is a plain `S` without generics; other tests spell out their own. It
// is compared as tokens, so the runs of spaces have no meaning. Its paths start at `::fastmoor`,
// as there is no `extern crate` line around it to give a shorter name.
constexpr const char* kStandBy =
    "impl ::fastmoor::__private::PinnedDrop for S {"
    "    unsafe fn drop(self: ::fastmoor::__private::Pin<&mut Self>) {}"
    "}";

// The block itself is correct, yet with arguments present its normal expansion is not produced:
// the output is the error and the stand-by with an empty body.
TEST(PinnedDropAttribute, ArgumentsAreRejected) {
  Source args("x");
  Source block("impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }");
  TokenStream out = expansion(block, args.tokens());
  // The inner quotes belong to the expected text, because the message stands in the output as a
  // string literal.
  std::string expected = testing::rendered_error("\"unexpected argument: `x`\"") + kStandBy;
  EXPECT_TRUE(same_tokens_as(out, expected));
  syntax::RenderedError e = syntax::find_compile_error(out);
  ASSERT_NE(e.name, nullptr);
  // The error carries its range in two places: the macro's name has the span of the first
  // offending token and the message that of the last. With the single argument `x` both are the
  // same token.
  EXPECT_EQ(args.range(e.name->span, e.message->span), "x");

  // With several tokens the two ends differ: the name's span is at `a` and the message's at the
  // end of `b(c)`, which together cover the whole list.
  Source two("a, b(c)");
  out = expansion(block, two.tokens());
  // The search is made again after `out` has a new value, since the earlier result came from the
  // old stream.
  e = syntax::find_compile_error(out);
  ASSERT_NE(e.name, nullptr);
  EXPECT_EQ(e.message->text, "\"unexpected argument: `a, b(c)`\"");
  EXPECT_EQ(two.range(e.name->span, e.message->span), "a, b(c)");
}

TEST(PinnedDropAttribute, ErrorIsFollowedByStandByForPathTypes) {
  // The stand-by must repeat the generics and the where clause of the block, or `S<T, N>` would
  // name unknown parameters. The empty body is the mistake being reported here.
  Source generic("impl<T: Clone, const N: usize> PinnedDrop for S<T, N> where T: Copy {}");
  EXPECT_TRUE(same_tokens_as(
      expansion(generic),
      testing::rendered_error("\"not all trait items implemented, missing: `drop`\"") +
          "impl<T: Clone, const N: usize> ::fastmoor::__private::PinnedDrop for S<T, N> where T: Copy {"
      "    unsafe fn drop(self: ::fastmoor::__private::Pin<&mut Self>) {}"
      "}"));
  // An inherent impl names no trait, but the stand-by still implements `PinnedDrop` for its type.
  // Code that relies on the implementation then does not add further errors to the real one.
  Source inherent("impl S { fn drop(self: Pin<&mut Self>) {} }");
  EXPECT_TRUE(same_tokens_as(
      expansion(inherent),
      testing::rendered_error("\"#[pinned_drop] may only be used on implementation for the "
                              "`PinnedDrop` trait\"") +
          kStandBy));
  // No stand-by for a type that is not a path: it could not be written.
  Source reference("impl PinnedDrop for &S { fn drop(self: Pin<&mut Self>) {} }");
  EXPECT_TRUE(same_tokens_as(
      expansion(reference),
      testing::rendered_error("\"implementing the trait `PinnedDrop` on this type is unsupported\"")));
}

// A block that does not parse (rustc has reported it too): the parser's error,
// and the stand-by when the header parses without the body.
TEST(PinnedDropAttribute, UnparsedBlockKeepsTheErrorAndGetsStandBy) {
  // With no parsed tree there is nothing to give to `attribute`, so this path takes the raw tokens
  // and the parser's error. Each input used with it is meant to fail, hence the check that it
  // does.
  auto unparsed_out = [](const Source& src) {
    auto block = parse_item_impl(src.tokens());
    EXPECT_FALSE(block.ok()) << src.text;
    return block.ok() ? TokenStream{} : unparsed(src.tokens(), block.error());
  };
  // `let _ = ;` breaks the body alone. The header before the braces is complete, so its generics,
  // type and where clause can be carried over to the stand-by.
  Source body("impl<T> PinnedDrop for S<T> where T: Copy { fn drop(self: Pin<&mut Self>) { let _ = ; } }");
  EXPECT_TRUE(same_tokens_as(unparsed_out(body),
                             testing::rendered_error("\"expected expression\"") +
                                 "impl<T> ::fastmoor::__private::PinnedDrop for S<T> where T: Copy {"
                             "    unsafe fn drop(self: ::fastmoor::__private::Pin<&mut Self>) {}"
                             "}"));
  // A header that does not parse, or a self type that is not a path: the error alone.
  Source header("impl<T PinnedDrop for S<T> { fn drop(self: Pin<&mut Self>) {} }");
  TokenStream out = unparsed_out(header);
  // The size of an error made from an empty `SyntaxError` is the measure: the output has just as
  // many top-level tokens, so no stand-by follows. The line after it makes sure that those tokens
  // are an error at all.
  EXPECT_EQ(out.size(), syntax::to_compile_error(syntax::SyntaxError{}).size());
  EXPECT_NE(syntax::find_compile_error(out).name, nullptr);
  // Two things are wrong here, the body and the reference type. The parser's message is the one
  // reported, and the type just decides that no stand-by is added.
  Source reference("impl PinnedDrop for &S { fn drop(self: Pin<&mut Self>) { let _ = ; } }");
  EXPECT_TRUE(same_tokens_as(unparsed_out(reference), testing::rendered_error("\"expected expression\"")));
}

TEST(PinnedDropAttribute, StandByTokensAreAtTheCallSite) {
  // The misnamed `drop2` forces an error, and the generic parameter puts a token of the user's
  // among the generated ones, so both kinds of span can be checked.
  Source src("impl<T> PinnedDrop for S<T> { fn drop2(self: Pin<&mut Self>) {} }");
  TokenStream out = expansion(src);
  // The rendered error, then `impl`, `<`, `T`, `>`, `::`...
  const std::size_t k = syntax::to_compile_error(syntax::SyntaxError{}).size();
  // Index k is the first token after the error and k + 4 the furthest one read below, so a shorter
  // output must stop the test here.
  ASSERT_GT(out.size(), k + 4);
  EXPECT_EQ(out[k].span, kCallSite);
  // The parameter list is taken from the block, so `T` still points at the source although the
  // tokens around it are at the call site.
  EXPECT_EQ(src.range(out[k + 2].span, out[k + 2].span), "T");
  EXPECT_EQ(out[k + 4].span, kCallSite);
  // The last token is the group with the stand-by's body. A group has a span for each delimiter,
  // and the opening brace is the one looked at.
  EXPECT_EQ(out.back().open_span, kCallSite);
}

TEST(PinnedDropExpansion, OutputShape) {
  // The user's body moves into `__drop_inner`, which is not `unsafe`, so it gains no unsafe
  // context from the outer `unsafe fn drop`. A method of a local trait is needed because a nested
  // free function could use neither `Self` nor the outer `T`. The `mut` goes with the body: the
  // outer method just passes `self` on.
  Source src("impl<T: Unpin> PinnedDrop for Struct<T> { fn drop(mut self: Pin<&mut Self>) { self.field = 0; } }");
  EXPECT_TRUE(same_tokens_as(
      expansion(src),
      "const _: () = {"
      "  #[allow(unused_extern_crates)] extern crate fastmoor as _fastmoor;"
      "  #[doc(hidden)] impl<T: Unpin> _fastmoor::__private::PinnedDrop for Struct<T> {"
      "    #[allow(clippy::missing_inline_in_public_items)] unsafe fn drop(self: Pin<&mut Self>) {"
      "      trait __DropInner { fn __drop_inner(self: Pin<&mut Self>); }"
      "      impl<T: Unpin> __DropInner for Struct<T> {"
      "        #[allow(clippy::single_call_fn)] fn __drop_inner(mut self: Pin<&mut Self>) { self.field = 0; }"
      "      }"
      "      __DropInner::__drop_inner(self);"
      "    }"
      "  }"
      "};"));
}

TEST(PinnedDropExpansion, KeepsMethodPartsAndCopiesAttributes) {
  // The literals are joined into one line, so the `\n` after the doc comment is needed: without it
  // the comment would swallow the rest of the block.
  Source src(
      "#[cfg(all())] impl<'a, T> PinnedDrop for Struct<'a, T> where T: Copy {"
      "  /// Docs.\n"
      "  #[inline] fn drop<U: Default>(#[a] self: core::pin::Pin<&mut Self>) -> () where U: Clone {"
      "    #![allow(unused)]"
      "    let _: Option<Self> = None;"
      "    Self::reset(&mut *self);"
      "  }"
      "}");
  // The method's own generics and where clause stay on the outer `drop` alone, while its
  // attributes, among them `#[a]` on the receiver, go to both methods. The local trait's
  // declaration is kept bare, and leaving out `-> ()` there changes nothing. The inner
  // `#![allow(unused)]` moves with the body, and the doc comment appears as a `#[doc = ..]`
  // attribute.
  EXPECT_TRUE(same_tokens_as(
      expansion(src),
      "const _: () = {"
      "  #[allow(unused_extern_crates)] extern crate fastmoor as _fastmoor;"
      "  #[cfg(all())] #[doc(hidden)] impl<'a, T> _fastmoor::__private::PinnedDrop for Struct<'a, T> where T: Copy {"
      "    #[allow(clippy::missing_inline_in_public_items)] #[doc = \" Docs.\"] #[inline]"
      "    unsafe fn drop<U: Default>(#[a] self: core::pin::Pin<&mut Self>) -> () where U: Clone {"
      "      trait __DropInner { fn __drop_inner(self: core::pin::Pin<&mut Self>); }"
      "      impl<'a, T> __DropInner for Struct<'a, T> where T: Copy {"
      "        #[allow(clippy::single_call_fn)] #[doc = \" Docs.\"] #[inline]"
      "        fn __drop_inner(#[a] self: core::pin::Pin<&mut Self>) -> () {"
      "          #![allow(unused)]"
      "          let _: Option<Self> = None;"
      "          Self::reset(&mut *self);"
      "        }"
      "      }"
      "      __DropInner::__drop_inner(self);"
      "    }"
      "  }"
      "};"));
}

// The outer `drop` keeps the markers for the compiler to judge against the
// trait; the inner method is plain, so the local trait matches it.
TEST(PinnedDropExpansion, MarkersStayAroundUnsafe) {
  Source src("impl PinnedDrop for S { pub const async extern \"C\" fn drop(self: Pin<&mut Self>) { } }");
  // Rust fixes the order of the qualifiers as `const async unsafe extern`, so the added `unsafe`
  // has to go between `async` and `extern` and cannot simply be put first or right before `fn`.
  EXPECT_TRUE(same_tokens_as(
      expansion(src),
      "const _: () = {"
      "  #[allow(unused_extern_crates)] extern crate fastmoor as _fastmoor;"
      "  #[doc(hidden)] impl _fastmoor::__private::PinnedDrop for S {"
      "    #[allow(clippy::missing_inline_in_public_items)] pub const async unsafe extern \"C\" fn drop(self: Pin<&mut Self>) {"
      "      trait __DropInner { fn __drop_inner(self: Pin<&mut Self>); }"
      "      impl __DropInner for S { #[allow(clippy::single_call_fn)] fn __drop_inner(self: Pin<&mut Self>) { } }"
      "      __DropInner::__drop_inner(self);"
      "    }"
      "  }"
      "};"));
}

// A `$b:block` body goes into the functions' own braces (statements put into
// its invisible group would follow `fn drop(..)` bare); the `$t:ty` self type
// keeps its group.
TEST(PinnedDropExpansion, FragmentsInInvisibleGroups) {
  // The body is the fragment with its braces inside the group, as `⟦{ .. }⟧`. In the expected
  // output those braces are the inner method's own and the group around them is gone, while the
  // groups around `S<T>` and `Self` remain in each place they are copied to.
  TokenStream in = testing::with_groups(
      "impl<T> PinnedDrop for ⟦S<T>⟧ { fn drop(self: Pin<&mut ⟦Self⟧>) ⟦{ self.x(); let _ = Self { a: 1 }; }⟧ }");
  auto block = parse_item_impl(in);
  ASSERT_TRUE(block.ok());
  // The expansion works on the tree made from these tokens directly, because a `Source` is built
  // from plain text.
  TokenStream out = attribute({}, block.take());
  TokenStream expected = testing::with_groups(
      "const _: () = {"
      "  #[allow(unused_extern_crates)] extern crate fastmoor as _fastmoor;"
      "  #[doc(hidden)] impl<T> _fastmoor::__private::PinnedDrop for ⟦S<T>⟧ {"
      "    #[allow(clippy::missing_inline_in_public_items)] unsafe fn drop(self: Pin<&mut ⟦Self⟧>) {"
      "      trait __DropInner { fn __drop_inner(self: Pin<&mut ⟦Self⟧>); }"
      "      impl<T> __DropInner for ⟦S<T>⟧ {"
      "        #[allow(clippy::single_call_fn)] fn __drop_inner(self: Pin<&mut ⟦Self⟧>) { self.x(); let _ = Self { a: 1 }; }"
      "      }"
      "      __DropInner::__drop_inner(self);"
      "    }"
      "  }"
      "};");
  // Both sides are token streams here, as the expected one needs invisible groups too. The output
  // is printed on failure so that the difference can be found.
  EXPECT_TRUE(same_tokens(out, expected)) << to_string(out);
}

// The body is not rewritten at all: `self`, `Self` and macro tokens stay as written.
TEST(PinnedDropExpansion, BodyKeptAsWritten) {
  // These are the places where renaming `self` or `Self` would go wrong: a nested function, the
  // arguments of unknown macros, a capture inside a format string, and the `self` of a `use`
  // group, which is no value at all.
  Source src(
      "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {"
      "  fn g(x: Self) {}"
      "  m!(self, Self::X, \"{self:?}\");"
      "  n!(fn f(self) {});"
      "  use a::{self};"
      "} }");
  // The body can stay untouched because it still sits in a method with a real `self` receiver, in
  // an impl for the same type, so both words mean what they meant before.
  EXPECT_TRUE(same_tokens_as(
      expansion(src),
      "const _: () = {"
      "  #[allow(unused_extern_crates)] extern crate fastmoor as _fastmoor;"
      "  #[doc(hidden)] impl _fastmoor::__private::PinnedDrop for S {"
      "    #[allow(clippy::missing_inline_in_public_items)] unsafe fn drop(self: Pin<&mut Self>) {"
      "      trait __DropInner { fn __drop_inner(self: Pin<&mut Self>); }"
      "      impl __DropInner for S {"
      "        #[allow(clippy::single_call_fn)] fn __drop_inner(self: Pin<&mut Self>) {"
      "          fn g(x: Self) {}"
      "          m!(self, Self::X, \"{self:?}\");"
      "          n!(fn f(self) {});"
      "          use a::{self};"
      "        }"
      "      }"
      "      __DropInner::__drop_inner(self);"
      "    }"
      "  }"
      "};"));
}

// Each `drop` under `#[cfg]` is expanded with its attributes; an item that
// would be an error is replaced by its error under the same `#[cfg]`.
TEST(PinnedDropExpansion, CfgGatedItems) {
  Source src(
      "impl PinnedDrop for S {"
      "  #[cfg(unix)] fn drop(self: Pin<&mut Self>) { a(); }"
      "  #[cfg(not(unix))] #[inline] fn drop(self: Pin<&mut Self>) { b(); }"
      "  #[cfg(x)] #[doc = \"d\"] const C: u8 = 0;"
      "}");
  // The second `extern crate` appears because an error is placed inside the impl; the expansions
  // without a gated error have no such line. The error replaces the constant, keeping `#[cfg(x)]`
  // but not `#[doc = "d"]`. The `#[cfg]` of a `drop` is copied to the outer and the inner method,
  // so both come and go together.
  EXPECT_TRUE(same_tokens_as(
      expansion(src),
      "const _: () = {"
      "  #[allow(unused_extern_crates)] extern crate fastmoor as _fastmoor;"
      "  #[allow(unused_extern_crates)] extern crate core as __fastmoor_core;"
      "  #[doc(hidden)] impl _fastmoor::__private::PinnedDrop for S {"
      "    #[allow(clippy::missing_inline_in_public_items)] #[cfg(unix)] unsafe fn drop(self: Pin<&mut Self>) {"
      "      trait __DropInner { fn __drop_inner(self: Pin<&mut Self>); }"
      "      impl __DropInner for S { #[allow(clippy::single_call_fn)] #[cfg(unix)] fn __drop_inner(self: Pin<&mut Self>) { a(); } }"
      "      __DropInner::__drop_inner(self);"
      "    }"
      "    #[allow(clippy::missing_inline_in_public_items)] #[cfg(not(unix))] #[inline] unsafe fn drop(self: Pin<&mut Self>) {"
      "      trait __DropInner { fn __drop_inner(self: Pin<&mut Self>); }"
      "      impl __DropInner for S { #[allow(clippy::single_call_fn)] #[cfg(not(unix))] #[inline] fn __drop_inner(self: Pin<&mut Self>) { b(); } }"
      "      __DropInner::__drop_inner(self);"
      "    }"
      "    #[cfg(x)] __fastmoor_core::compile_error! { \"const `C` is not a member of trait `PinnedDrop`\" }"
      "  }"
      "};"));
}

// `expand_impl` relies on a block that has passed validation. It is called here directly with
// blocks that validation refuses, to fix how it stops when that promise is broken.
TEST(PinnedDropExpansion, BrokenGuaranteesAreInternalErrors) {

  // `expected` is the bare text of the internal error, with no source range, since such an error
  // does not concern a place in the user's code.
  const Case cases[] = {
      {"impl S { fn drop(self: Pin<&mut Self>) {} }", "unexpected inherent impl"},
      {"impl PinnedDrop for &S { fn drop(self: Pin<&mut Self>) {} }", "internal error: entered unreachable code"},
      {"impl PinnedDrop for S { const C: u8 = 0; }", "internal error: entered unreachable code"},
      {"impl PinnedDrop for S { fn drop(x: Pin<&mut Self>) {} }", "drop() should have a receiver"},
  };
  for (const Case& c : cases) {
    Source src(c.code);
    auto block = parse_item_impl(src.tokens());
    ASSERT_TRUE(block.ok()) << c.code;
    // The helper runs the expansion and gives the text of the internal error, or nothing if it
    // finished normally. The result is tested before it is read, as an empty optional must not be
    // dereferenced.
    std::optional<std::string> e = testing::internal_error_of([&] { expand_impl(block.value()); });
    if (!e) ADD_FAILURE() << "no internal error for " << c.code;
    else EXPECT_EQ(*e, c.expected) << c.code;
  }
}

// The expansion's token that prints `text`, the `n`th such (0-based), in depth-first order.
const TokenTree* find_token(const TokenStream& tokens, std::string_view text, int& n) {
  for (const TokenTree& t : tokens) {
    // The count goes down just for tokens whose text matches, because `&&` stops before `n--`
    // otherwise. With n = 1 and two `self` tokens the first lowers n to 0 and the second is
    // returned.
    if (!t.is_group() && t.text == text && n-- == 0) return &t;
    // n is a reference, so matches found inside a group stay counted when the search goes on
    // behind it. With a copy, each group would start counting afresh.
    if (t.is_group())
      if (const TokenTree* found = find_token(t.stream, text, n)) return found;
  }
  return nullptr;
}

// Here n is taken by value, and the counting down happens on this function's own copy, so callers
// can pass plain numbers.
const TokenTree& nth(const TokenStream& tokens, std::string_view text, int n) {
  const TokenTree* t = find_token(tokens, text, n);
  if (!t) {
    ADD_FAILURE() << "no such token: " << text;
    // Static, so that the returned reference stays valid after the call. The failure is already
    // recorded, and the test can go on with an empty token.
    static const TokenTree none;
    return none;
  }
  return *t;
}

TEST(PinnedDropExpansion, Spans) {
  // Each kind of token that may get a span is present: `mut` and `self` in the receiver, and a
  // second `self` in the body that must not be confused with the first.
  Source src("impl PinnedDrop for S { fn drop(mut self: Pin<&mut Self>) { self.x(); } }");
  TokenStream out = expansion(src);
  ASSERT_GT(out.size(), 3u);
  // Gives `·` for a token at the call site and otherwise the source text its span covers, so a
  // generated token and one taken from the user can be told apart by eye.
  auto at = [&](const TokenTree& t) { return t.span == kCallSite ? std::string("·") : src.range(t.span, t.span); };
  // Index 4 is the impl's braces, after `impl`, `PinnedDrop`, `for` and `S`. Index 2 within them
  // is the parentheses, after `fn` and `drop`. So `params[0]` is `mut` and `params[1]` is `self`,
  // the two tokens compared by span below.
  const TokenStream& params = src.tokens()[4].stream[2].stream;  // `mut self: Pin<&mut Self>`
  // The anonymous constant and `#[doc(hidden)]` are new; `unsafe` takes the
  // span of the `fn` it precedes, so the method spans the user's tokens.
  EXPECT_EQ(at(out[0]), "·");
  // The numbers given to `nth` count equal tokens in output order from 0, so a change to the
  // generated code that adds or moves a `self`, a `mut` or a generated name shifts the indices in
  // this test.
  EXPECT_EQ(at(nth(out, "doc", 0)), "·");
  EXPECT_EQ(at(nth(out, "unsafe", 0)), "fn");
  // The trait's name takes the span of `PinnedDrop`; the generated prefix of
  // its path stays at the call site, the macro's own (lints on absolute paths
  // would otherwise fire at the user's `PinnedDrop`).
  EXPECT_EQ(at(nth(out, "_fastmoor", 1)), "·");
  EXPECT_EQ(at(nth(out, "__private", 0)), "·");
  EXPECT_EQ(at(nth(out, "PinnedDrop", 0)), "PinnedDrop");
  EXPECT_EQ(at(nth(out, "drop", 0)), "drop");
  // The outer receiver and the call's argument are the receiver's `self` token,
  // and so is the inner method's receiver; the body's `self` is its own.
  EXPECT_EQ(nth(out, "self", 0).span, params[1].span);
  EXPECT_EQ(at(nth(out, "self", 1)), "·");  // the local trait's declaration
  // In output order the `self` tokens are the outer receiver, the trait's declaration, the inner
  // receiver, the one in the body, and the argument of the forwarding call.
  EXPECT_EQ(nth(out, "self", 2).span, params[1].span);
  EXPECT_EQ(nth(out, "mut", 2).span, params[0].span);  // after the two of `&mut Self`
  const TokenTree& body_self = nth(out, "self", 3);
  EXPECT_EQ(at(body_self), "self");
  // `at` gives "self" for the receiver and for the body's token alike, because it shows just the
  // text. Comparing the spans themselves is what proves that they are two different places in the
  // source.
  EXPECT_NE(body_self.span, params[1].span);
  EXPECT_EQ(nth(out, "self", 4).span, params[1].span);
  // The generated names are new.
  EXPECT_EQ(at(nth(out, "__DropInner", 0)), "·");
  EXPECT_EQ(at(nth(out, "__drop_inner", 0)), "·");
  // Number 2 is the name in the forwarding call, after the trait's declaration and the method in
  // the local impl.
  EXPECT_EQ(at(nth(out, "__drop_inner", 2)), "·");
}

}  // namespace
}  // namespace fastmoor::pinned_drop
