/*
 * Turns source text into tokens and token spans back into source text, so tests can compare both
 * as plain strings. A lex failure is reported as a test failure without ending the test.
 */
#include "test_support.h"

namespace fastmoor::testing {

// `text` is declared before `lexed`, so it is already filled when `lex` reads it; swapping the two
// fields would lex an unset string.
Source::Source(std::string t) : text(std::move(t)), lexed(syntax::lex(text)) {}

std::string Source::range(syntax::SpanId start, syntax::SpanId end) const {
  // A mixed-site span points where the span it was made from points.
  start &= ~syntax::kMixedSiteBit;
  end &= ~syntax::kMixedSiteBit;
  if (start == syntax::kCallSite || end == syntax::kCallSite) {
    if (start == end) return "<call site>";
  }
  if (start >= lexed.spans.size() || end >= lexed.spans.size()) return "<bad span>";
  if (start == syntax::kCallSite) return "<call site>";
  std::uint32_t b = lexed.spans[start].begin;
  // A call-site end has no place in the text, so the range then covers just the start token. A
  // call-site start was already answered above.
  std::uint32_t e = end == syntax::kCallSite ? lexed.spans[start].end : lexed.spans[end].end;
  if (e < b) return "<reversed span>";
  return text.substr(b, e - b);
}

syntax::TokenStream tokens(std::string_view text) {
  syntax::LexResult r = syntax::lex(text);
  if (r.error) ADD_FAILURE() << "does not lex: " << r.error->message << " in " << text;
  return std::move(r.tokens);
}

::testing::AssertionResult same_tokens_as(const syntax::TokenStream& actual, std::string_view expected) {
  syntax::TokenStream want = tokens(expected);
  if (syntax::same_tokens(actual, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n  actual:   " << syntax::to_string(actual)
                                       << "\n  expected: " << syntax::to_string(want);
}

std::string rendered_error(std::string_view quoted_message) {
  std::string call = "compile_error! { " + std::string(quoted_message) + " }";
  return call + " const _: () = { #[allow(unused_extern_crates)] extern crate core as __fastmoor_core; __fastmoor_core::" +
         call + " };";
}

}  // namespace fastmoor::testing
