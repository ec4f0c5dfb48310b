#include "syntax/error.h"

#include <utility>
#include <vector>

#include "syntax/quote.h"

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
  // The builtin is reached through a crate of the anonymous block's own:
  // `extern crate core` resolves in every edition, in `no_std` crates and
  // under `#![no_implicit_prelude]`, and the block's own name shadows any item,
  // module (a user's `mod core`) or macro (`macro_rules! compile_error`) that
  // the bare name or `core::` would find. (`::core::` names nothing at a 2015
  // crate's root, `::std::` nothing in a `no_std` one, and a proc macro has no
  // `$crate`.) Every error is emitted in item position, so an item it is.
  // (Resolving `::core` at the mixed site instead would make rustc report
  // the error as one inside a macro, at the first token only. The price of
  // the block: rustc no longer takes a failed macro among the module's items
  // as a reason to keep quiet about unresolved names, so the uses of an item
  // that `#[fastmoor]` removed on an error are reported too.)
  // The path and `!` carry the start span, the braces and the message the end
  // span, so rustc underlines from the first to the last.
  TokenStream body;
  body.push_back(make_literal(std::move(lit), e.end));
  TokenStream group{make_group(Delimiter::Brace, std::move(body), e.end)};
  return FM_QUOTE(
      "const _: () = {"
      "    #[allow(unused_extern_crates)]"
      "    extern crate core as __fastmoor_core;"
      "    __fastmoor_core::compile_error! #body"
      "};",
      e.start, {"body", std::move(group)});
}

RenderedError find_compile_error(const TokenStream& tokens) {
  // Iterative, depth first in source order: outputs may nest deeply.
  std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&tokens, 0}};
  while (!stack.empty()) {
    auto& [stream, i] = stack.back();
    if (i >= stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenStream& s = *stream;
    const TokenTree& t = s[i++];
    if (t.is_ident("compile_error") && i + 1 < s.size() && s[i].is_punct('!') && s[i + 1].is_group() &&
        s[i + 1].stream.size() == 1 && s[i + 1].stream[0].is_literal())
      return RenderedError{&t, &s[i + 1].stream[0]};
    if (t.is_group()) stack.emplace_back(&t.stream, 0);
  }
  return RenderedError{};
}

void unreachable() { throw InternalError("internal error: entered unreachable code"); }

void internal_error(std::string message) { throw InternalError(std::move(message)); }

}  // namespace fastmoor::syntax
