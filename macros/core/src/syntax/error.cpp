#include "syntax/error.h"

namespace fastmoor::syntax {

SyntaxError error_at(SpanId span, std::string message) { return SyntaxError{std::move(message), span, span}; }

SyntaxError error_spanning(SpanId start, SpanId end, std::string message) {
  return SyntaxError{std::move(message), start, end};
}

TokenStream to_compile_error(const SyntaxError& e) {
  std::string lit = "\"";
  for (char c : e.message) {
    if (c == '"' || c == '\\') lit += '\\';
    if (c == '\n') {
      lit += "\\n";
      continue;
    }
    lit += c;
  }
  lit += '"';
  TokenStream out;
  out.push_back(make_punct(':', Spacing::Joint, e.start));
  out.push_back(make_punct(':', Spacing::Alone, e.start));
  out.push_back(make_ident("core", e.start));
  out.push_back(make_punct(':', Spacing::Joint, e.start));
  out.push_back(make_punct(':', Spacing::Alone, e.start));
  out.push_back(make_ident("compile_error", e.start));
  out.push_back(make_punct('!', Spacing::Alone, e.start));
  TokenStream inside;
  inside.push_back(make_literal(std::move(lit), e.end));
  out.push_back(make_group(Delimiter::Brace, std::move(inside), e.end));
  return out;
}

void unreachable() { throw InternalError("internal error: entered unreachable code"); }

void internal_error(std::string message) { throw InternalError(std::move(message)); }

}  // namespace fastmoor::syntax
