// Token model: the token trees the compiler hands us, with span ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
using TokenStream = std::vector<TokenTree>;

// One token tree: identifier, punctuation character, literal or group.
struct TokenTree {
  TokenKind kind = TokenKind::Ident;
  Delimiter delimiter = Delimiter::None;  // groups only
  Spacing spacing = Spacing::Alone;       // puncts only
  Keyword keyword = Keyword::None;        // identifiers only
  SpanId span = kCallSite;                // a group's whole span
  SpanId open_span = kCallSite;           // groups only
  SpanId close_span = kCallSite;          // groups only
  std::string text;                       // identifier (with `r#`), punct char, literal
  TokenStream stream;                     // groups only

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
  void set_ident_text(std::string s);
  // Sets the span; a group takes it on its delimiters only.
  void set_span(SpanId s) {
    span = s;
    open_span = s;
    close_span = s;
  }
};

}  // namespace fastmoor::syntax

// The members of a stream (and of a node's children) that the core uses,
// instantiated once, in token.cpp and node.cpp, instead of in every
// translation unit: `prefix` is `template` there and `extern template` in the
// headers. (Not the whole class: it would instantiate some thirty members no
// one calls.) A unity build (build.rs) instantiates only the members it uses,
// which is cheaper there.
#define FASTMOOR_VECTOR_MEMBERS(prefix, T)                                                              \
  prefix std::vector<T>::vector(const std::vector<T>&);                                                \
  prefix std::vector<T>::~vector<T>();                                                                 \
  prefix std::vector<T>& std::vector<T>::operator=(const std::vector<T>&);                             \
  prefix void std::vector<T>::reserve(std::size_t);                                                    \
  prefix void std::vector<T>::push_back(const T&);                                                     \
  prefix void std::vector<T>::push_back(T&&);                                                          \
  prefix T& std::vector<T>::emplace_back<>();                                                          \
  prefix T& std::vector<T>::emplace_back<T>(T&&);                                                      \
  prefix T& std::vector<T>::emplace_back<const fastmoor::syntax::TokenTree&>(const fastmoor::syntax::TokenTree&); \
  prefix std::vector<T>::iterator std::vector<T>::erase(std::vector<T>::const_iterator);               \
  prefix std::vector<T>::iterator std::vector<T>::erase(std::vector<T>::const_iterator,                \
                                                        std::vector<T>::const_iterator);               \
  prefix std::vector<T>::iterator std::vector<T>::insert(std::vector<T>::const_iterator, const T&);    \
  prefix std::vector<T>::iterator std::vector<T>::insert(std::vector<T>::const_iterator, T&&);           \
  prefix std::vector<T>::vector(const std::allocator<T>&);                                             \
  prefix std::vector<T>::vector(std::initializer_list<T>, const std::allocator<T>&);                   \
  prefix std::vector<T>& std::vector<T>::operator=(std::vector<T>&&);                                  \
  prefix std::size_t std::vector<T>::size() const;                                                     \
  prefix bool std::vector<T>::empty() const;                                                           \
  prefix T& std::vector<T>::operator[](std::size_t);                                                   \
  prefix const T& std::vector<T>::operator[](std::size_t) const;                                       \
  prefix std::vector<T>::iterator std::vector<T>::begin();                                             \
  prefix std::vector<T>::iterator std::vector<T>::end();                                               \
  prefix std::vector<T>::const_iterator std::vector<T>::begin() const;                                 \
  prefix std::vector<T>::const_iterator std::vector<T>::end() const;                                   \
  prefix T& std::vector<T>::back();                                                                    \
  prefix const T& std::vector<T>::back() const;

#ifndef FASTMOOR_UNITY_BUILD
FASTMOOR_VECTOR_MEMBERS(extern template, fastmoor::syntax::TokenTree)
#endif

namespace fastmoor::syntax {

// Builders for single tokens.
TokenTree make_ident(std::string text, SpanId span = kCallSite);
// The same for a literal, without a `std::string` made at every call.
TokenTree make_ident(const char* text, SpanId span = kCallSite);
TokenTree make_punct(char c, Spacing spacing, SpanId span = kCallSite);
TokenTree make_literal(std::string text, SpanId span = kCallSite);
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
