// The C ABI: records round-trip, and no failure escapes as an exception.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge.h"
#include "test_support.h"

namespace fastmoor {
namespace {

using syntax::TokenStream;

// Owns the records of a stream, as the Rust side would.
struct Records {
  std::vector<FmToken> tokens;
  std::string text;
  FmInput input() const { return FmInput{tokens.data(), tokens.size(), text.data(), text.size()}; }
};

Records records_of(const TokenStream& s) {
  FmOutput* out = encode(s);
  Records r;
  r.tokens.assign(out->tokens, out->tokens + out->len);
  r.text.assign(out->text ? out->text : "", out->text_len);
  fastmoor_free(out);
  return r;
}

TEST(Bridge, RoundTripKeepsEveryTokenAndSpan) {
  testing::Source src("r#type 'a ::x -1.5f32 \"s\" ( [ {} ] ) #[pin]");
  TokenStream in = src.tokens();
  // An invisible group, as a `$t:ty` fragment arrives.
  in.push_back(syntax::make_group(syntax::Delimiter::None, testing::tokens("Vec<u8>"), 7));
  TokenStream back = decode(records_of(in).input());
  ASSERT_TRUE(syntax::same_tokens(back, in));
  ASSERT_EQ(back.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(back[i].span, in[i].span);
    EXPECT_EQ(back[i].open_span, in[i].open_span);
    EXPECT_EQ(back[i].close_span, in[i].close_span);
    EXPECT_EQ(back[i].spacing, in[i].spacing);
  }
  EXPECT_EQ(back[0].text, "r#type");
  EXPECT_EQ(back.back().delimiter, syntax::Delimiter::None);
}

TEST(Bridge, InternalErrorsComeBackAsMessages) {
  Records item = records_of(testing::tokens("struct S { a: u8 }"));
  FmOutput* out = nullptr;
  // An unknown entry is a bug on the Rust side: reported, not thrown.
  EXPECT_EQ(fastmoor_expand(42, FmInput{nullptr, 0, nullptr, 0}, item.input(), &out), FM_INTERNAL_ERROR);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(out->text, out->text_len), "internal error: unknown macro entry");
  fastmoor_free(out);

  // Malformed records throw inside the core; the boundary turns that into a status.
  Records bad = item;
  bad.tokens[0].kind = 9;
  EXPECT_EQ(fastmoor_expand(FM_ENTRY_DERIVE, FmInput{nullptr, 0, nullptr, 0}, bad.input(), &out), FM_INTERNAL_ERROR);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(out->text, out->text_len), "internal error: malformed token record");
  fastmoor_free(out);

  Records truncated = records_of(testing::tokens("(a b)"));
  truncated.tokens.pop_back();
  EXPECT_EQ(fastmoor_expand(FM_ENTRY_DERIVE, FmInput{nullptr, 0, nullptr, 0}, truncated.input(), &out),
            FM_INTERNAL_ERROR);
  EXPECT_EQ(std::string(out->text, out->text_len), "internal error: truncated token records");
  fastmoor_free(out);
}

TEST(Bridge, UserErrorsAreTokensNotInternalErrors) {
  Records item = records_of(testing::tokens("fn f() {}"));
  FmOutput* out = nullptr;
  ASSERT_EQ(fastmoor_expand(FM_ENTRY_FASTMOOR, FmInput{nullptr, 0, nullptr, 0}, item.input(), &out), FM_OK);
  Records r;
  r.tokens.assign(out->tokens, out->tokens + out->len);
  r.text.assign(out->text, out->text_len);
  fastmoor_free(out);
  EXPECT_TRUE(testing::same_tokens_as(
      decode(r.input()), "compile_error!{\"#[fastmoor] attribute may only be used on structs or enums\"}"));
}

// The core marks the input groups it hands back unchanged, and only those.
TEST(Bridge, UnchangedInputGroupsComeBackAsReferences) {
  testing::Source args_src("project = P");
  testing::Source src("struct S<T> { #[pin] a: (u8, T), b: [u8; 2] }");
  Records args = records_of(args_src.tokens());
  Records item = records_of(src.tokens());
  // Give every span its own id, as the Rust side does, args first.
  std::uint32_t next = 1;
  for (Records* r : {&args, &item})
    for (FmToken& t : r->tokens) {
      t.span = next++;
      if (t.kind == FM_KIND_GROUP) {
        t.open_span = next++;
        t.close_span = next++;
      }
    }
  FmOutput* out = nullptr;
  ASSERT_EQ(fastmoor_expand(FM_ENTRY_FASTMOOR, args.input(), item.input(), &out), FM_OK);
  std::vector<std::uint32_t> refs;
  for (std::size_t i = 0; i < out->len; ++i)
    if (out->tokens[i].kind == FM_KIND_INPUT_GROUP) refs.push_back(out->tokens[i].children);
  // The item's brace group (input group 0 of the item, the first group of
  // all: the args have none) goes back whole; nothing inside it is repeated.
  EXPECT_EQ(refs, std::vector<std::uint32_t>{0});
  TokenStream back = decode_output(*out, args.input(), item.input());
  EXPECT_TRUE(testing::same_tokens_as(
      back,
      "#[derive(::fastmoor::__private::__FastmoorInternalDerive)] #[pin(__private(project = P))]"
      "struct S<T> { #[pin] a: (u8, T), b: [u8; 2] }"));
  TokenStream direct = decode(item.input());
  EXPECT_EQ(back.back().open_span, direct.back().open_span);
  EXPECT_EQ(back.back().close_span, direct.back().close_span);
  fastmoor_free(out);

  // Without the inputs' records no reference is written.
  FmOutput* plain = encode(direct);
  for (std::size_t i = 0; i < plain->len; ++i) EXPECT_NE(plain->tokens[i].kind, FM_KIND_INPUT_GROUP);
  fastmoor_free(plain);
}

}  // namespace
}  // namespace fastmoor

namespace fastmoor {
namespace {

TEST(Bridge, DeepNestingIsASyntaxErrorNotACrash) {
  // 100,000 nested parentheses, built as records directly.
  const std::size_t depth = 100000;
  Records r;
  for (std::size_t i = 0; i < depth; ++i) {
    FmToken t{};
    t.kind = 3;
    t.span = static_cast<std::uint32_t>(i + 1);
    t.children = i + 1 < depth ? 1 : 0;
    r.tokens.push_back(t);
  }
  FmOutput* out = nullptr;
  ASSERT_EQ(fastmoor_expand(FM_ENTRY_DERIVE, FmInput{nullptr, 0, nullptr, 0}, r.input(), &out), FM_OK);
  Records back;
  back.tokens.assign(out->tokens, out->tokens + out->len);
  back.text.assign(out->text, out->text_len);
  fastmoor_free(out);
  TokenStream err = decode(back.input());
  EXPECT_TRUE(testing::same_tokens_as(err, "compile_error!{\"nesting too deep: recursion limit reached\"}"));
  EXPECT_EQ(err[0].span, kMaxGroupDepth + 1);
}

}  // namespace
}  // namespace fastmoor
