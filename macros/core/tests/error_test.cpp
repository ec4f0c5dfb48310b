// Rendering of syntax errors as `compile_error!` invocations: the tokens, the
// spans that make rustc underline the range, and the escaping of the message.
#include "syntax/error.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace fastmoor::syntax {
namespace {

using testing::Source;

TEST(CompileError, NamesTheBuiltinAndSpansTheRange) {
  Source src("struct S { a: u8 }");
  SpanId start = src.tokens()[0].span;
  SpanId end = src.tokens()[2].close_span;
  TokenStream out = to_compile_error(SyntaxError{"no", start, end});
  // No path: `compile_error!` resolves in every edition, `::core::` not in 2015.
  EXPECT_TRUE(testing::same_tokens_as(out, "compile_error! { \"no\" }"));
  ASSERT_EQ(out.size(), 3u);
  // The name and `!` at the start, the group and the message at the end: rustc
  // underlines from the first to the last.
  EXPECT_EQ(out[0].span, start);
  EXPECT_EQ(out[1].span, start);
  EXPECT_EQ(out[2].open_span, end);
  EXPECT_EQ(out[2].close_span, end);
  EXPECT_EQ(out[2].span, end);
  ASSERT_EQ(out[2].stream.size(), 1u);
  EXPECT_EQ(out[2].stream[0].span, end);
  EXPECT_EQ(src.range(out[0].span, out[2].close_span), "struct S { a: u8 }");
}

TEST(CompileError, EscapesTheMessage) {
  TokenStream out = to_compile_error(SyntaxError{"a \"b\" \\ c\nd"});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].stream[0].text, "\"a \\\"b\\\" \\\\ c\\nd\"");
}

}  // namespace
}  // namespace fastmoor::syntax
