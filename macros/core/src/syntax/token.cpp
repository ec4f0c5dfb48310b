/*
 * Builds and copies token trees, joins token streams, and classifies identifiers as keywords. The
 * keyword tables are computed at compile time from one definition list: a lookup first discards
 * words by length and first character, then compares the few left. The class found with an entry
 * decides the predicates at the end. Whatever sets an identifier's text here also stores its
 * keyword in the tree, so later checks compare an enum and not a string.
 */
#include "syntax/token.h"

namespace fastmoor::syntax {

TokenTree::TokenTree(const TokenTree& o)
    : kind(o.kind),
      delimiter(o.delimiter),
      spacing(o.spacing),
      keyword(o.keyword),
      span(o.span),
      open_span(o.open_span),
      close_span(o.close_span),
      text(o.text) {
  // A leaf leaves `stream` default-constructed, so only a non-empty group pays for the recursive
  // copy.
  if (!o.stream.empty()) stream = o.stream;
}

TokenTree& TokenTree::operator=(const TokenTree& o) {
  if (this == &o) return *this;
  // The stream is copied first: `o` may be a tree inside this one.
  TokenStream copied;
  if (!o.stream.empty()) copied = o.stream;
  kind = o.kind;
  delimiter = o.delimiter;
  spacing = o.spacing;
  keyword = o.keyword;
  span = o.span;
  open_span = o.open_span;
  close_span = o.close_span;
  text = o.text;
  // This must come last: it drops the old children, and `o` with them if it was one, so every
  // field of `o` has to be read before it. For an empty `o.stream` it just clears the old
  // children.
  stream = FM_MOVE(copied);
  return *this;
}

TokenTree make_ident(Text text, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Ident;
  t.text = text;
  t.keyword = keyword_of(t.text);
  t.set_span(span);
  return t;
}

bool TokenTree::is_ident(const char* s) const { return kind == TokenKind::Ident && text.compare(s) == 0; }

void TokenTree::set_ident_text(Text s) {
  text = s;
  // Without this, `is(Keyword)` would go on answering for the old text.
  keyword = keyword_of(text);
}

TokenTree make_punct(char c, Spacing spacing, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Punct;
  t.text = Text(&c, 1);
  t.spacing = spacing;
  t.set_span(span);
  return t;
}

TokenTree make_literal(Text text, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Literal;
  t.text = text;
  t.set_span(span);
  return t;
}

TokenTree make_group(Delimiter d, TokenStream stream, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Group;
  t.delimiter = d;
  t.stream = FM_MOVE(stream);
  // The trees already in the stream keep their own spans.
  t.set_span(span);
  return t;
}

std::string_view unraw(std::string_view ident) {
  // A bare `r#` has size 2 and comes back unchanged. The result views the caller's bytes, so it
  // must not outlive them.
  if (ident.size() > 2 && ident[0] == 'r' && ident[1] == '#') return ident.substr(2);
  return ident;
}

void append(TokenStream& to, const TokenStream& from) {
  // One copy per tree through `push_back`, which every file instantiates
  // anyway, rather than a range insert of its own.
  reserve_more(to, from.size());
  for (const TokenTree& t : from) to.push_back(t);
}

void append(TokenStream& to, TokenStream&& from) {
  // An empty target takes over the whole array, with no move per tree.
  if (to.empty()) {
    to = FM_MOVE(from);
    return;
  }
  reserve_more(to, from.size());
  for (TokenTree& t : from) to.push_back(FM_MOVE(t));
}

void reserve_more(TokenStream& s, std::size_t more) {
  // The array grows to at least twice its capacity.
  s.reserve(s.size() + more);
}

namespace {

enum class KeywordClass : std::uint8_t { Strict, Edition, Weak };

struct KeywordEntry {
  std::string_view text;
  Keyword keyword;
  KeywordClass cls;
};

// The `Keyword` enum expands the same list after `None`, so keyword value k sits at index k - 1.
constexpr KeywordEntry kKeywords[] = {
#define KEYWORD(name, text, cls) {text, Keyword::name, KeywordClass::cls},
#include "syntax/keywords.def"
#undef KEYWORD
};
constexpr std::size_t kKeywordCount = sizeof(kKeywords) / sizeof(kKeywords[0]);
constexpr std::size_t kMaxKeywordLen = 11;

// The entries bucketed by length, so that a lookup compares against the few words
// of the identifier's length only: words of length n are kByLength.index[begin[n]..begin[n+1]).
struct ByLength {
  std::uint8_t begin[kMaxKeywordLen + 2] = {};
  std::uint8_t index[kKeywordCount] = {};
};

constexpr ByLength make_by_length() {
  ByLength b{};
  std::size_t next = 0;
  for (std::size_t len = 0; len <= kMaxKeywordLen; ++len) {
    b.begin[len] = static_cast<std::uint8_t>(next);
    for (std::size_t i = 0; i < kKeywordCount; ++i)
      if (kKeywords[i].text.size() == len) b.index[next++] = static_cast<std::uint8_t>(i);
  }
  b.begin[kMaxKeywordLen + 1] = static_cast<std::uint8_t>(next);
  return b;
}

constexpr ByLength kByLength = make_by_length();
// Also fails if the count outgrows the 8-bit offsets, since the truncated total would no longer
// match.
static_assert(kByLength.begin[kMaxKeywordLen + 1] == kKeywordCount, "a keyword is longer than kMaxKeywordLen");

// For each length, a bit per first character ('A'..'z') that some keyword of
// that length starts with: most identifiers are rejected by one test.
struct FirstChars {
  std::uint64_t bits[kMaxKeywordLen + 1] = {};
};

constexpr FirstChars make_first_chars() {
  FirstChars f{};
  // A two-letter word starting with 'f' sets bit 102 - 65 = 37 of `bits[2]`.
  for (const KeywordEntry& e : kKeywords) f.bits[e.text.size()] |= std::uint64_t{1} << (e.text[0] - 'A');
  return f;
}

constexpr FirstChars kFirstChars = make_first_chars();

const KeywordEntry* find_keyword(std::string_view s) {
  if (s.empty() || s.size() > kMaxKeywordLen) return nullptr;
  unsigned first = static_cast<unsigned char>(s[0]) - unsigned{'A'};
  // Characters below 'A' wrap to huge values, so '0' is rejected here too; the range test must
  // precede the shift, which is undefined from 64 up.
  if (first >= 64 || !((kFirstChars.bits[s.size()] >> first) & 1)) return nullptr;
  for (std::size_t i = kByLength.begin[s.size()]; i < kByLength.begin[s.size() + 1]; ++i) {
    const KeywordEntry& e = kKeywords[kByLength.index[i]];
    if (e.text[0] == s[0] && e.text == s) return &e;
  }
  return nullptr;
}

// `None` would index far outside the table, so callers test for it first.
KeywordClass class_of(Keyword k) { return kKeywords[static_cast<std::size_t>(k) - 1].cls; }

}  // namespace

Keyword keyword_of(std::string_view s) {
  const KeywordEntry* e = find_keyword(s);
  return e ? e->keyword : Keyword::None;
}

std::string_view keyword_text(Keyword k) { return kKeywords[static_cast<std::size_t>(k) - 1].text; }

bool is_keyword(Keyword k) { return k != Keyword::None && class_of(k) != KeywordClass::Weak; }

bool is_keyword(std::string_view s) { return is_keyword(keyword_of(s)); }

bool is_reserved(Keyword k) { return k != Keyword::None && class_of(k) == KeywordClass::Strict; }

}  // namespace fastmoor::syntax
