#include "syntax/token.h"

#include <algorithm>
#include <iterator>

#ifndef FASTMOOR_UNITY_BUILD
template class std::vector<fastmoor::syntax::TokenTree>;
#endif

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
  // Grouped by length, so that a lookup compares against a handful of words at most.
  switch (s.size()) {
    case 2:
      return s == "as" || s == "do" || s == "fn" || s == "if" || s == "in";
    case 3:
      return s == "box" || s == "dyn" || s == "for" || s == "let" || s == "mod" || s == "mut" || s == "pub" ||
             s == "ref" || s == "try" || s == "use";
    case 4:
      return s == "Self" || s == "else" || s == "enum" || s == "impl" || s == "loop" || s == "move" ||
             s == "priv" || s == "self" || s == "true" || s == "type";
    case 5:
      return s == "async" || s == "await" || s == "break" || s == "const" || s == "crate" || s == "false" ||
             s == "final" || s == "macro" || s == "match" || s == "super" || s == "trait" || s == "where" ||
             s == "while" || s == "yield";
    case 6:
      return s == "become" || s == "extern" || s == "return" || s == "static" || s == "struct" ||
             s == "typeof" || s == "unsafe";
    case 7:
      return s == "unsized" || s == "virtual";
    case 8:
      return s == "abstract" || s == "continue" || s == "override";
    default:
      return false;
  }
}

}  // namespace fastmoor::syntax
