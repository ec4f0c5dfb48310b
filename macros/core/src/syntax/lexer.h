// Lexer from Rust source text into token trees, the way the compiler splits them.
// Used by tests, tools and the quote builder; macro calls get their tokens from rustc.
#pragma once

#include <cstdint>
#include <string_view>

#include "syntax/error.h"
#include "syntax/token.h"

namespace fastmoor::syntax {

// Where a span id points in the lexed text.
struct SourceRange {
  std::uint32_t begin = 0;  // byte offset
  std::uint32_t end = 0;    // byte offset, exclusive
  std::uint32_t line = 0;   // 1-based; 0 for the call site
  std::uint32_t column = 0; // 1-based, in bytes
};

// The lexed tokens and the source range behind every span id they use.
struct LexResult {
  TokenStream tokens;
  syntax::Array<SourceRange> spans;  // spans[0] is the call site
  // The first error; its span (one past the tokens' spans) is an empty range at
  // the offset where lexing stopped.
  Status error;
};

// Lexes `source`, giving every token a fresh span id. `first_span` is the id of the
// first token; ids before it are left to the caller (call site and earlier files).
LexResult lex(std::string_view source, SpanId first_span = 1);

// Lexes `source` (a quote template) into `out`, giving every token the span
// `span`; false when the text does not lex.
bool lex_with_span(std::string_view source, SpanId span, TokenStream& out);

}  // namespace fastmoor::syntax
