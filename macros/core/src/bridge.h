// The C ABI between the Rust macro crate and the core: token trees as a flat,
// depth-first array of plain records plus one text buffer. Nothing else crosses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syntax/token.h"

extern "C" {

// The wire format is defined here once. macros/src/lib.rs mirrors every
// `FM_` constant and record below; its test `wire_format_matches_bridge_h`
// reads this header and fails on any constant, size or offset that differs,
// and both sides assert the record layout at compile time.

// What a record is (`FmToken::kind`).
enum FmKind : std::uint8_t {
  FM_KIND_IDENT = 0,
  FM_KIND_PUNCT = 1,
  FM_KIND_LITERAL = 2,
  FM_KIND_GROUP = 3,
  // Output only: an input tree handed back unchanged (a group: delimiters,
  // spans and every token inside the same). `children` holds its record's
  // number among all input records (args first, then the item); no child
  // records follow. The Rust side returns its clone of the compiler's tree:
  // no interning, no parsing, no span setting, and a group keeps its open
  // and close spans apart (a rebuilt one has one span for both delimiters,
  // and an error such as one on `#[pin(x)]` must underline the `(`).
  FM_KIND_INPUT_TREE = 4,
  // Output only: a run of sibling trees written as source text (`text_offset`,
  // `text_len`), every token at the call site and no invisible group; no
  // child records follow. The Rust side parses it in one call, which costs
  // far less than building its tokens one by one (see bridge.cpp).
  FM_KIND_SOURCE = 5,
};

// `FmToken::flag` of a punct.
enum FmSpacing : std::uint8_t { FM_SPACING_ALONE = 0, FM_SPACING_JOINT = 1 };

// `FmToken::flag` of a group.
enum FmDelimiter : std::uint8_t {
  FM_DELIMITER_PARENTHESIS = 0,
  FM_DELIMITER_BRACE = 1,
  FM_DELIMITER_BRACKET = 2,
  FM_DELIMITER_NONE = 3,
};

// Span ids. Id 0 is the call site (new tokens start there: the Rust side does
// not set it again). An id with bit 31 set (output only) is the span of the
// remaining bits resolved at the mixed site: how the core writes hygienic locals.
enum FmSpan : std::uint32_t { FM_SPAN_CALL_SITE = 0, FM_SPAN_MIXED_SITE_BIT = 0x80000000u };

// One token tree. Groups are followed by their `children` direct child trees.
struct FmToken {
  std::uint8_t kind;        // FmKind
  std::uint8_t flag;        // punct: FmSpacing; group: FmDelimiter
  std::uint16_t reserved;
  std::uint32_t span;       // span id; a group's whole span
  std::uint32_t open_span;  // groups only
  std::uint32_t close_span; // groups only
  std::uint32_t text_offset;
  std::uint32_t text_len;
  std::uint32_t children;   // groups: direct child trees; input trees: the record's number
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

// The layout both sides rely on (the Rust test compares these figures).
static_assert(sizeof(FmToken) == 28, "FmToken layout");
static_assert(alignof(FmToken) == 4, "FmToken layout");
static_assert(offsetof(FmToken, kind) == 0, "FmToken layout");
static_assert(offsetof(FmToken, flag) == 1, "FmToken layout");
static_assert(offsetof(FmToken, reserved) == 2, "FmToken layout");
static_assert(offsetof(FmToken, span) == 4, "FmToken layout");
static_assert(offsetof(FmToken, open_span) == 8, "FmToken layout");
static_assert(offsetof(FmToken, close_span) == 12, "FmToken layout");
static_assert(offsetof(FmToken, text_offset) == 16, "FmToken layout");
static_assert(offsetof(FmToken, text_len) == 20, "FmToken layout");
static_assert(offsetof(FmToken, children) == 24, "FmToken layout");
static_assert(sizeof(FmInput) == 4 * sizeof(void*), "FmInput layout");
static_assert(offsetof(FmInput, tokens) == 0 * sizeof(void*), "FmInput layout");
static_assert(offsetof(FmInput, len) == 1 * sizeof(void*), "FmInput layout");
static_assert(offsetof(FmInput, text) == 2 * sizeof(void*), "FmInput layout");
static_assert(offsetof(FmInput, text_len) == 3 * sizeof(void*), "FmInput layout");
static_assert(sizeof(FmOutput) == 4 * sizeof(void*), "FmOutput layout");
static_assert(offsetof(FmOutput, tokens) == 0 * sizeof(void*), "FmOutput layout");
static_assert(offsetof(FmOutput, len) == 1 * sizeof(void*), "FmOutput layout");
static_assert(offsetof(FmOutput, text) == 2 * sizeof(void*), "FmOutput layout");
static_assert(offsetof(FmOutput, text_len) == 3 * sizeof(void*), "FmOutput layout");
// The core's own enums are the wire's values.
static_assert(FM_KIND_IDENT == static_cast<int>(fastmoor::syntax::TokenKind::Ident) &&
                  FM_KIND_PUNCT == static_cast<int>(fastmoor::syntax::TokenKind::Punct) &&
                  FM_KIND_LITERAL == static_cast<int>(fastmoor::syntax::TokenKind::Literal) &&
                  FM_KIND_GROUP == static_cast<int>(fastmoor::syntax::TokenKind::Group),
              "FmKind");
static_assert(FM_DELIMITER_PARENTHESIS == static_cast<int>(fastmoor::syntax::Delimiter::Parenthesis) &&
                  FM_DELIMITER_BRACE == static_cast<int>(fastmoor::syntax::Delimiter::Brace) &&
                  FM_DELIMITER_BRACKET == static_cast<int>(fastmoor::syntax::Delimiter::Bracket) &&
                  FM_DELIMITER_NONE == static_cast<int>(fastmoor::syntax::Delimiter::None),
              "FmDelimiter");
static_assert(FM_SPAN_CALL_SITE == fastmoor::syntax::kCallSite, "FmSpan");
static_assert(FM_SPAN_MIXED_SITE_BIT == fastmoor::syntax::kMixedSiteBit, "FmSpan");

// Runs one macro. Never throws; on FM_INTERNAL_ERROR the output's text holds the message.
std::int32_t fastmoor_expand(std::uint32_t entry, FmInput args, FmInput item, FmOutput** out);
void fastmoor_free(FmOutput* out);
}

namespace fastmoor {

// Groups nested deeper than this are refused before any tree is built, so no
// recursive walk over the trees can exhaust the stack.
constexpr std::size_t kMaxGroupDepth = 1200;

// Rebuilds token trees from records into `out` (emptied first). Malformed
// records are an internal error. Input nested deeper than kMaxGroupDepth
// yields no trees: returns false with `*too_deep` the span of the first group
// past the limit (with `too_deep` null, that is an internal error too).
bool decode_into(const FmInput& input, syntax::TokenStream& out, syntax::SpanId* too_deep);
// The same, returning the trees; `*too_deep` is set past the nesting limit.
syntax::TokenStream decode(const FmInput& input, bool* too_deep = nullptr);
// Rebuilds an output's token trees as the Rust side does, input trees
// included (`args` and `item` are the call's inputs): for tests and tools
// that feed one call's output to the next.
syntax::TokenStream decode_output(const FmOutput& out, const FmInput& args, const FmInput& item);
// Appends every tree of `top` (groups, their contents, leaves) to `out` in
// record order: decoded from a call's args and then its item, `out[i]` is the
// tree an FM_KIND_INPUT_TREE record numbered `i` refers to.
void collect_trees(const syntax::TokenStream& top, syntax::Array<const syntax::TokenTree*>& out);

// The input records of one call, and which record carries each span id: the
// Rust side gives every span its own id, counting from 1, at most three per
// record; ids past that, and the call site, are not looked up.
struct InputRecords {
  InputRecords(const FmInput& args, const FmInput& item);
  InputRecords(const InputRecords&) = delete;
  InputRecords& operator=(const InputRecords&) = delete;
  const FmInput* args;
  const FmInput* item;
  // By span id: 1 + the number of the record whose (whole) span it is, or 0.
  std::uint32_t* by_span;
  std::size_t by_span_len;
};

// Flattens token trees into a freshly allocated output. With `inputs` (the
// records the trees were decoded from), a tree that is still exactly an input
// tree (kind, text, spacing, delimiter and span ids; for a group its whole
// subtree) becomes an FM_KIND_INPUT_TREE record, and runs of call-site trees
// become FM_KIND_SOURCE records.
FmOutput* encode(const syntax::TokenStream& tokens, const InputRecords* inputs = nullptr);
// An output that carries an internal error message.
FmOutput* encode_error(const char* message) noexcept;

}  // namespace fastmoor
