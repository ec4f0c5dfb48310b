// Rendering of syntax errors as `compile_error!` invocations: the tokens, the
// spans that make rustc underline the range, and the escaping of the message.
#include "syntax/error.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace fastmoor::syntax {
namespace {

using testing::Source;

TEST(CompileError, NamesTheBuiltinThroughAnOwnCrateAndSpansTheRange) {
  Source src("struct S { a: u8 }");
  SpanId start = src.tokens()[0].span;
  SpanId end = src.tokens()[2].close_span;
  TokenStream out = to_compile_error(SyntaxError{"no", start, end});
  // `compile_error!` alone would find a user's macro of that name, `core::`
  // a user's `mod core`, `::core::` nothing in a 2015 crate: the block's own
  // `extern crate` shadows them all. The bare call comes first, the same
  // error that rustc reports once.
  EXPECT_TRUE(testing::same_tokens_as(out, testing::rendered_error("\"no\"")));
  RenderedError found = find_compile_error(out);
  ASSERT_NE(found.name, nullptr);
  EXPECT_EQ(found.message->text, "\"no\"");
  // Everything up to `!` at the start, the group and the message at the end:
  // rustc underlines from the first to the last.
  ASSERT_EQ(out.size(), 10u);
  EXPECT_EQ(out[0].span, start);
  EXPECT_EQ(out[1].span, start);
  EXPECT_EQ(out[2].open_span, end);
  EXPECT_EQ(out[2].close_span, end);
  EXPECT_EQ(out[2].stream[0].span, end);
  EXPECT_EQ(out[3].span, start);
  const TokenStream& block = out[8].stream;
  ASSERT_EQ(block.size(), 14u);
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(block[i].span, start) << i;
  const TokenTree& group = block[13];
  EXPECT_EQ(group.open_span, end);
  EXPECT_EQ(group.close_span, end);
  EXPECT_EQ(group.span, end);
  ASSERT_EQ(group.stream.size(), 1u);
  EXPECT_EQ(group.stream[0].span, end);
  EXPECT_EQ(src.range(found.name->span, found.message->span), "struct S { a: u8 }");
}

TEST(CompileError, IsFoundInNestedGroups) {
  TokenStream plain = testing::tokens("fn f() {} mod m { compile_error! { \"x\" } }");
  RenderedError found = find_compile_error(plain);
  ASSERT_NE(found.message, nullptr);
  EXPECT_EQ(found.message->text, "\"x\"");
  EXPECT_EQ(find_compile_error(testing::tokens("compile_error!(x) fn f() {}")).name, nullptr);
}

TEST(CompileError, EscapesTheMessage) {
  TokenStream out = to_compile_error(SyntaxError{"a \"b\" \\ c\nd"});
  RenderedError found = find_compile_error(out);
  ASSERT_NE(found.message, nullptr);
  EXPECT_EQ(found.message->text, "\"a \\\"b\\\" \\\\ c\\nd\"");
}

}  // namespace
}  // namespace fastmoor::syntax
