// Token model: the token trees the compiler hands us, with span ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syntax/array.h"
#include "syntax/text.h"

namespace fastmoor::syntax {

// Index into the Rust side's span table; 0 is the call-site span.
using SpanId = std::uint32_t;
constexpr SpanId kCallSite = 0;

// A span id with this bit set stands for the span `id & ~kMixedSiteBit`
// resolved at the mixed site (`Span::mixed_site().located_at(..)` on the Rust
// side): it points where that span points, but locals and labels written with
// it are hygienic, invisible to the user's code and blind to the user's locals.
// Generated locals (`__guard`, `__self`, ...) carry it.
constexpr SpanId kMixedSiteBit = SpanId{1} << 31;
// The id of `at` resolved at the mixed site.
constexpr SpanId mixed_site(SpanId at) { return at | kMixedSiteBit; }
// Whether `s` resolves at the mixed site.
constexpr bool is_mixed_site(SpanId s) { return (s & kMixedSiteBit) != 0; }

// The keyword an identifier token is, classified once when the token is made.
enum class Keyword : std::uint8_t {
  None,
#define KEYWORD(name, text, cls) name,
#include "syntax/keywords.def"
#undef KEYWORD
};

// What a token tree is.
enum class TokenKind : std::uint8_t { Ident, Punct, Literal, Group };

// The delimiter of a group; `None` is the invisible group of a macro fragment.
enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };

// Whether a punctuation character is glued to the next one (`::`, `->`).
enum class Spacing : std::uint8_t { Alone, Joint };

struct TokenTree;
// A sequence of token trees.
using TokenStream = Array<TokenTree>;

// One token tree: identifier, punctuation character, literal or group.
struct TokenTree {
  TokenKind kind = TokenKind::Ident;
  Delimiter delimiter = Delimiter::None;  // groups only
  Spacing spacing = Spacing::Alone;       // puncts only
  Keyword keyword = Keyword::None;        // identifiers only
  SpanId span = kCallSite;                // a group's whole span
  SpanId open_span = kCallSite;           // groups only
  SpanId close_span = kCallSite;          // groups only
  Text text;                              // identifier (with `r#`), punct char, literal
  TokenStream stream;                     // groups only

  TokenTree() = default;
  // Copies are deep (a group's stream is copied with it). Out of line: one
  // call per copied tree, and a leaf's copy touches no array code.
  TokenTree(const TokenTree& o);
  TokenTree& operator=(const TokenTree& o);
  TokenTree(TokenTree&&) noexcept = default;
  TokenTree& operator=(TokenTree&&) noexcept = default;

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_ident(std::string_view s) const { return kind == TokenKind::Ident && text == s; }
  // The same for a literal, without a `string_view` made at every call.
  bool is_ident(const char* s) const;
  // The identifier is the keyword `k` (never true of a raw identifier).
  bool is(Keyword k) const { return keyword == k && k != Keyword::None; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_punct(char c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_group() const { return kind == TokenKind::Group; }
  bool is_group(Delimiter d) const { return kind == TokenKind::Group && delimiter == d; }
  char punct_char() const { return text.empty() ? '\0' : text[0]; }
  // Replaces an identifier's text, classifying it again.
  void set_ident_text(Text s);
  // Sets the span; a group takes it on its delimiters only.
  void set_span(SpanId s) {
    span = s;
    open_span = s;
    close_span = s;
  }
};

}  // namespace fastmoor::syntax

namespace fastmoor::syntax {

// Builders for single tokens.
TokenTree make_ident(Text text, SpanId span = kCallSite);
TokenTree make_punct(char c, Spacing spacing, SpanId span = kCallSite);
TokenTree make_literal(Text text, SpanId span = kCallSite);
TokenTree make_group(Delimiter d, TokenStream stream, SpanId span = kCallSite);

// Identifier text without a raw prefix (`r#type` -> `type`).
std::string_view unraw(std::string_view ident);

// Appends every tree of `from` to `to`.
void append(TokenStream& to, const TokenStream& from);
void append(TokenStream& to, TokenStream&& from);
// Room for `more` trees after those of `s`, growing geometrically (as
// `push_back` would), so that a stream filled by many appends in turn is
// reallocated a few times, not once per append.
void reserve_more(TokenStream& s, std::size_t more);

// The keyword `ident` spells, or `Keyword::None` (also for raw identifiers).
Keyword keyword_of(std::string_view ident);
// The text of a keyword (not `Keyword::None`).
std::string_view keyword_text(Keyword k);
// Strict keywords of the 2018+ editions, `Edition` ones included (identifiers that cannot be names).
bool is_keyword(Keyword k);
bool is_keyword(std::string_view ident);
// Strict keywords that are never names: `is_keyword` less the `Edition` class.
bool is_reserved(Keyword k);

}  // namespace fastmoor::syntax
