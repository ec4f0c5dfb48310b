#include "syntax/error.h"

namespace fastmoor::syntax {

SyntaxError error_at(SpanId span, Diag d, std::initializer_list<std::string_view> args) {
  return SyntaxError{format_diag(d, args), span, span, d};
}

SyntaxError error_spanning(SpanId start, SpanId end, Diag d, std::initializer_list<std::string_view> args) {
  return SyntaxError{format_diag(d, args), start, end, d};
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
  // The macro is named without a path. `::core::compile_error!` is "cannot find
  // `core` in the crate root" in a 2015 crate (its tokens carry the user's
  // spans, hence the user's edition, and such a crate has only `std` at its
  // root); `::std::` fails in `no_std` crates; `core::compile_error!` fails
  // under `#![no_implicit_prelude]` and wherever a module named `core` is in
  // scope; `::fastmoor::__private::` fails in a 2015 crate that reaches the
  // runtime through the extern prelude, without `extern crate fastmoor;`; and
  // a proc macro has no `$crate`. The bare name resolves to the builtin in
  // every edition, with or without `std` or the implicit prelude. Only a
  // user's own macro named `compile_error` in scope would take its place.
  TokenStream out;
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
