// The fuzz harness itself: the calls it reads from inputs, the tape round
// trip, and the output checks, which must abort on each kind of bad record.
#include "fuzz_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "syntax/lexer.h"
#include "syntax/print.h"

namespace fastmoor::fuzz {
namespace {

using syntax::TokenStream;

// Keeps only the tokens of the lexer's result, so nothing here reports a text that fails to lex:
// expected texts must be valid.
TokenStream lexed(const char* text) { return syntax::lex(text).tokens; }

TEST(FuzzHarness, SourceTextIsCutIntoTheCallsTheCompilerWouldMake) {
  // Five pieces of source give four calls: the inner attribute on the first line belongs to the
  // file and makes none.
  auto calls = calls_from_source(
      "#![allow(dead_code)]\n"
      "#[derive(Debug)] #[fastmoor(project = P)] struct S<T> { #[pin] a: T }\n"
      "#[pinned_drop] impl<T> PinnedDrop for S<T> { fn drop(self: Pin<&mut Self>) {} }\n"
      "#[pin(__private())] struct D(u8);\n"
      "const _: () = {};");
  // Fatal on a mismatch, since the checks below index up to calls[3].
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].entry, FM_ENTRY_FASTMOOR);
  EXPECT_TRUE(syntax::same_tokens(calls[0].args, lexed("project = P")));
  // Only the macro's own attribute is taken off the item; the derive before it and the field's
  // #[pin] stay in place.
  EXPECT_TRUE(syntax::same_tokens(calls[0].item, lexed("#[derive(Debug)] struct S<T> { #[pin] a: T }")));
  EXPECT_EQ(calls[1].entry, FM_ENTRY_PINNED_DROP);
  EXPECT_TRUE(calls[1].args.empty());
  EXPECT_TRUE(
      syntax::same_tokens(calls[1].item, lexed("impl<T> PinnedDrop for S<T> { fn drop(self: Pin<&mut Self>) {} }")));
  // An item with neither macro attribute goes to the derive entry, its other attributes kept.
  EXPECT_EQ(calls[2].entry, FM_ENTRY_DERIVE);
  EXPECT_TRUE(syntax::same_tokens(calls[2].item, lexed("#[pin(__private())] struct D(u8);")));
  EXPECT_TRUE(syntax::same_tokens(calls[3].item, lexed("const _: () = {};")));
  // Not UTF-8, or not lexing: no call.
  EXPECT_TRUE(calls_from_source("struct \xff;").empty());
  EXPECT_TRUE(calls_from_source("struct S { \"").empty());
}

TEST(FuzzHarness, TapesRoundTripEveryTokenKindAndDelimiter) {
  // The three texts take one entry each: fastmoor, pinned_drop and derive. None can hold an
  // invisible group, which source text cannot express, so the hand-written tape below covers that.
  for (const char* text : {"#[fastmoor(!Unpin, project = r#P)] struct S<'a> { #[pin] a: [&'a u8; 1] }",
                           "#[pinned_drop] impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { x += 1.5e3; } }",
                           "enum E { A = b'x', B(u8) }"}) {
    auto calls = calls_from_source(text);
    ASSERT_EQ(calls.size(), 1u) << text;
    std::string tape = tape_from_call(calls[0]);
    // The tape is binary, so its size is passed along instead of relying on a terminator.
    auto back = calls_from_input(reinterpret_cast<const std::uint8_t*>(tape.data()), tape.size());
    ASSERT_EQ(back.size(), 1u) << text;
    EXPECT_EQ(back[0].entry, calls[0].entry) << text;
    EXPECT_TRUE(syntax::same_tokens(back[0].args, calls[0].args)) << syntax::to_string(back[0].args);
    EXPECT_TRUE(syntax::same_tokens(back[0].item, calls[0].item)) << syntax::to_string(back[0].item);
  }
  // Invalid texts become table entries; an invisible group survives; stray
  // closes are skipped and open groups closed.
  const std::uint8_t tape[] = {FM_ENTRY_DERIVE, 0, 3, 'a', ' ', 'b', 3, 2, '1', '1', 7, 7 | 8, 0, 1, 'x', 7, 1, 'Z'};
  auto calls = calls_from_input(tape, sizeof(tape));
  ASSERT_EQ(calls.size(), 1u);
  const TokenStream& item = calls[0].item;
  // Counts top-level trees only: the token inside the invisible group is checked through
  // item[2].stream.
  ASSERT_EQ(item.size(), 4u) << syntax::to_string(item);
  EXPECT_TRUE(item[0].is_ident() && is_ident_text(item[0].text)) << item[0].text.view();
  EXPECT_TRUE(item[1].is_literal() && is_literal_text(item[1].text)) << item[1].text.view();
  EXPECT_TRUE(item[2].is_group(syntax::Delimiter::None) && item[2].stream.size() == 1);
  EXPECT_TRUE(item[3].is_punct()) << item[3].text.view();
}

TEST(FuzzHarness, TokenTextChecks) {
  for (const char* ok : {"a", "_", "_x1", "r#type", "über", "Self"}) EXPECT_TRUE(is_ident_text(ok)) << ok;
  // A raw prefix needs a name after it, and Rust allows neither self nor _ there. A lifetime is no
  // identifier either: it travels as a joint ' punct and then its name.
  for (const char* bad : {"", "1a", "a b", "r#", "r#self", "r#_", "'a", "a-b", "\xff"})
    EXPECT_FALSE(is_ident_text(bad)) << bad;
  for (const char* ok : {"1", "1u8", "\"s\"", "r#\"x\"#", "'c'", "b'x'", "1.5e3"})
    EXPECT_TRUE(is_literal_text(ok)) << ok;
  // The literal must be the whole text: a sign is a separate punct, and a space or comment around
  // a valid literal is refused too.
  for (const char* bad : {"", "-1", "1 2", " 1", "\"", "x", "1 // c"}) EXPECT_FALSE(is_literal_text(bad)) << bad;
}

// An output of the given records over `text`.
struct FakeOutput {
  std::vector<FmToken> tokens;
  std::string text;
  // The result borrows this object's buffers: keep the object alive and unchanged while it is
  // used, and never hand it to fastmoor_free.
  FmOutput out() { return FmOutput{tokens.data(), tokens.size(), text.data(), text.size()}; }
};

// The flag stays 0, which for a punct means FM_SPACING_ALONE.
FmToken leaf(std::uint8_t kind, std::uint32_t offset, std::uint32_t len, std::uint32_t span = 1) {
  FmToken t{};
  t.kind = kind;
  t.span = span;
  t.text_offset = offset;
  t.text_len = len;
  return t;
}

// Makes only the group's own record; its direct children must follow it in the array. The default
// delimiter 1 is a brace.
FmToken group(std::uint32_t children, std::uint8_t delimiter = 1, std::uint32_t span = 1) {
  FmToken t{};
  t.kind = 3;
  t.flag = delimiter;
  t.span = t.open_span = t.close_span = span;
  t.children = children;
  return t;
}

TEST(FuzzHarness, WellFormedOutputIsRebuilt) {
  // The texts lie end to end in the buffer: struct at 0 to 5, # at 6, and the quoted s at 7 to 9.
  // The punct's span is id 1 with the mixed-site bit, which must be accepted like plain id 1.
  FakeOutput f{{leaf(0, 0, 6), group(2), leaf(1, 6, 1, 1 | syntax::kMixedSiteBit), leaf(2, 7, 3)}, "struct#\"s\""};
  FmOutput out = f.out();
  TokenStream t = checked_output(out, 2, Call{});
  EXPECT_TRUE(syntax::same_tokens(t, lexed("struct { # \"s\" }"))) << syntax::to_string(t);
}

using FuzzHarnessDeathTest = ::testing::Test;

// GoogleTest runs suites whose names end in DeathTest before the others; the alias supplies that
// name without a fixture of its own.
TEST_F(FuzzHarnessDeathTest, EveryBadOutputRecordIsAFinding) {
  struct Case {
    FakeOutput output;
    const char* finding;
  };
  // Each row expects its own message. Span 9 is refused with and without the mixed-site bit, so
  // the bit cannot hide an unknown id. The input-tree record asks for tree 0, but an empty Call
  // has no trees.
  Case cases[] = {
      {{{leaf(9, 0, 1)}, "a"}, "unknown kind"},
      {{{leaf(0, 0, 1, 9)}, "a"}, "span id the input did not have"},
      {{{leaf(0, 0, 1, 9 | syntax::kMixedSiteBit)}, "a"}, "span id the input did not have"},
      {{{group(0, 4)}, ""}, "unknown delimiter"},
      {{{group(2), leaf(0, 0, 1)}, "a"}, "more children than records"},
      {{{leaf(0, 0, 5)}, "a"}, "text out of range"},
      {{{leaf(0, 0, 3)}, "a b"}, "identifier the compiler refuses"},
      {{{leaf(1, 0, 2)}, "::"}, "not one punctuation character"},
      {{{leaf(2, 0, 3)}, "1 2"}, "literal the compiler refuses"},
      {{{leaf(0, 0, 2)}, "a\xff"}, "not UTF-8"},
      {{{leaf(FM_KIND_INPUT_TREE, 0, 0)}, ""}, "input group the input did not have"},
      {{{leaf(FM_KIND_SOURCE, 0, 3)}, "a \""}, "source run that does not lex"},
      {{{leaf(FM_KIND_SOURCE, 0, 9)}, "a b"}, "text out of range"},
  };
  for (Case& c : cases) {
    FmOutput out = c.output.out();
    // The statement runs in a child process, so the loop survives each abort. The finding is
    // matched as a regular expression against the child's stderr.
    EXPECT_DEATH(checked_output(out, 2, Call{}), c.finding) << c.finding;
  }
}

TEST_F(FuzzHarnessDeathTest, AnInternalErrorIsAFinding) {
  // An entry the core does not know is an internal error, the one status no
  // call from the macro crate may ever get back.
  Call call;
  call.entry = FM_ENTRY_DERIVE;
  call.item = lexed("struct S;");
  // Shows that the item itself is accepted, so the death below can come only from the changed
  // entry.
  run_call(call);  // fine
  // FmEntry has a fixed underlying type, so holding a value outside its enumerators is well
  // defined.
  call.entry = static_cast<FmEntry>(7);
  EXPECT_DEATH(run_call(call), "internal error: unknown macro entry");
}

}  // namespace
}  // namespace fastmoor::fuzz
