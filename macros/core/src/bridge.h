// The C ABI between the Rust macro crate and the core: token trees as a flat,
// depth-first array of plain records plus one text buffer. Nothing else crosses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "syntax/token.h"

extern "C" {

// One token tree. Groups are followed by their `children` direct child trees.
// A span id with bit 31 set (`syntax::kMixedSiteBit`, output only) is the span
// of the remaining bits resolved at the mixed site.
struct FmToken {
  std::uint8_t kind;        // 0 ident, 1 punct, 2 literal, 3 group
  std::uint8_t flag;        // punct: 0 alone, 1 joint; group: 0 (), 1 {}, 2 [], 3 none
  std::uint16_t reserved;
  std::uint32_t span;       // span id; a group's whole span
  std::uint32_t open_span;  // groups only
  std::uint32_t close_span; // groups only
  std::uint32_t text_offset;
  std::uint32_t text_len;
  std::uint32_t children;   // groups only
};

// A borrowed input stream.
struct FmInput {
  const FmToken* tokens;
  std::size_t len;
  const char* text;
  std::size_t text_len;
};

// An output allocated by the core; free it with `fastmoor_free`.
struct FmOutput {
  FmToken* tokens;
  std::size_t len;
  char* text;  // token texts, or the internal error message
  std::size_t text_len;
};

// Which macro is called.
enum FmEntry : std::uint32_t { FM_ENTRY_FASTMOOR = 0, FM_ENTRY_PINNED_DROP = 1, FM_ENTRY_DERIVE = 2 };

// Status codes of `fastmoor_expand`.
enum FmStatus : std::int32_t { FM_OK = 0, FM_INTERNAL_ERROR = 1 };

// Runs one macro. Never throws; on FM_INTERNAL_ERROR the output's text holds the message.
std::int32_t fastmoor_expand(std::uint32_t entry, FmInput args, FmInput item, FmOutput** out);
void fastmoor_free(FmOutput* out);
}

namespace fastmoor {

// Groups nested deeper than this are refused before any tree is built, so no
// recursive walk over the trees can exhaust the stack.
constexpr std::size_t kMaxGroupDepth = 1200;

// Rebuilds token trees from records. Malformed records are an internal error.
// Input nested deeper than kMaxGroupDepth yields no trees and sets `too_deep`
// to the span of the first group past the limit.
syntax::TokenStream decode(const FmInput& input, std::optional<syntax::SpanId>* too_deep = nullptr);
// Flattens token trees into a freshly allocated output.
FmOutput* encode(const syntax::TokenStream& tokens);
// An output that carries an internal error message.
FmOutput* encode_error(const char* message) noexcept;

}  // namespace fastmoor
