#include "syntax/token.h"

#include <algorithm>
#include <iterator>

namespace fastmoor::syntax {

TokenTree make_ident(std::string text, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Ident;
  t.text = std::move(text);
  t.set_span(span);
  return t;
}

TokenTree make_punct(char c, Spacing spacing, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Punct;
  t.text.assign(1, c);
  t.spacing = spacing;
  t.set_span(span);
  return t;
}

TokenTree make_literal(std::string text, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Literal;
  t.text = std::move(text);
  t.set_span(span);
  return t;
}

TokenTree make_group(Delimiter d, TokenStream stream, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Group;
  t.delimiter = d;
  t.stream = std::move(stream);
  t.set_span(span);
  return t;
}

std::string_view unraw(std::string_view ident) {
  if (ident.size() > 2 && ident[0] == 'r' && ident[1] == '#') return ident.substr(2);
  return ident;
}

void append(TokenStream& to, const TokenStream& from) { to.insert(to.end(), from.begin(), from.end()); }

void append(TokenStream& to, TokenStream&& from) {
  if (to.empty()) {
    to = std::move(from);
    return;
  }
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

bool is_keyword(std::string_view s) {
  static constexpr std::string_view kKeywords[] = {
      "Self",  "abstract", "as",     "async", "await",   "become", "box",    "break",  "const",
      "continue", "crate", "do",     "dyn",   "else",    "enum",   "extern", "false",  "final",
      "fn",    "for",      "if",     "impl",  "in",      "let",    "loop",   "macro",  "match",
      "mod",   "move",     "mut",    "override", "priv", "pub",    "ref",    "return", "self",
      "static", "struct",  "super",  "trait", "true",    "try",    "type",   "typeof", "unsafe",
      "unsized", "use",    "virtual", "where", "while",  "yield"};
  return std::find(std::begin(kKeywords), std::end(kKeywords), s) != std::end(kKeywords);
}

}  // namespace fastmoor::syntax
