#include "syntax/error.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "syntax/arena.h"
#include "syntax/quote.h"

namespace fastmoor::syntax {

SyntaxError error_at(SpanId span, Diag d, std::initializer_list<std::string_view> args) {
  return SyntaxError{format_diag(d, args), span, span, d};
}

SyntaxError error_spanning(SpanId start, SpanId end, Diag d, std::initializer_list<std::string_view> args) {
  return SyntaxError{format_diag(d, args), start, end, d};
}

namespace {

// The message as a string literal token's text.
Text message_literal(const Text& message) {
  TextBuilder lit;
  lit.add('"');
  for (char c : message) {
    if (c == '"' || c == '\\') lit.add('\\');
    if (c == '\n') {
      lit.add("\\n", 2);
      continue;
    }
    lit.add(c);
  }
  lit.add('"');
  return lit.done();
}

}  // namespace

TokenStream compile_error_call(const SyntaxError& e, TokenStream prefix) {
  TokenStream body;
  body.push_back(make_literal(message_literal(e.message), e.end));
  TokenStream out = FM_MOVE(prefix);
  for (TokenTree& t : out) t.set_span(e.start);
  out.push_back(make_ident("compile_error", e.start));
  out.push_back(make_punct('!', Spacing::Alone, e.start));
  out.push_back(make_group(Delimiter::Brace, FM_MOVE(body), e.end));
  return out;
}

TokenStream to_compile_error(const SyntaxError& e) {
  // Two forms of one error. The bare name finds the builtin in every edition,
  // with or without `std` or the implicit prelude, and a failed macro among
  // the module's items keeps rustc quiet about the names of an item that the
  // error removed; but a user's own macro named `compile_error` would take
  // its place. The second form reaches the builtin through a crate of the
  // anonymous block's own: `extern crate core` resolves in every edition, in
  // `no_std` crates and under `#![no_implicit_prelude]`, and the block's own
  // name shadows any item, module (a user's `mod core`) or macro that the
  // bare name or `core::` would find. (`::core::` names nothing at a 2015
  // crate's root, `::std::` nothing in a `no_std` one, and a proc macro has
  // no `$crate`.) Both carry the same message and range, and rustc reports
  // a diagnostic it has already reported once. Every error is emitted in
  // item position.
  TokenStream out = compile_error_call(e, {});
  TokenStream shielded = compile_error_call(e, FM_QUOTE0("__fastmoor_core::", kCallSite));
  TokenStream block = FM_QUOTE(
      "const _: () = {"
      "    #[allow(unused_extern_crates)]"
      "    extern crate core as __fastmoor_core;"
      "    #call"
      "};",
      e.start, {"call", FM_MOVE(shielded)});
  for (TokenTree& t : block) out.push_back(FM_MOVE(t));
  return out;
}

RenderedError find_compile_error(const TokenStream& tokens) {
  // Iterative, depth first in source order: outputs may nest deeply. The
  // stack holds the groups entered, each with the index of its next tree.
  struct Entered {
    const TokenTree* group;
    std::size_t next;
  };
  syntax::Array<Entered> stack;
  std::size_t top = 0;
  for (;;) {
    const TokenStream* s = &tokens;
    std::size_t i = 0;
    if (stack.empty()) {
      if (top >= tokens.size()) return RenderedError{};
      i = top++;
    } else {
      Entered& group = stack.back();
      s = &group.group->stream;
      if (group.next >= s->size()) {
        stack.pop_back();
        continue;
      }
      i = group.next++;
    }
    const TokenTree& t = (*s)[i++];
    if (t.is_ident("compile_error") && i + 1 < s->size() && (*s)[i].is_punct('!') && (*s)[i + 1].is_group() &&
        (*s)[i + 1].stream.size() == 1 && (*s)[i + 1].stream[0].is_literal())
      return RenderedError{&t, &(*s)[i + 1].stream[0]};
    if (t.is_group()) stack.push_back(Entered{&t, 0});
  }
}

SyntaxError* heap_error(SyntaxError&& error) { return new (arena_alloc(sizeof(SyntaxError))) SyntaxError(error); }

SyntaxError* copy_error(const SyntaxError* error) {
  return error ? new (arena_alloc(sizeof(SyntaxError))) SyntaxError(*error) : nullptr;
}

Status::Status(SyntaxError error) : error_(heap_error(FM_MOVE(error))) {}

Status::Status(const Status& other) : error_(copy_error(other.error_)) {}

void Status::reset() { error_ = nullptr; }

namespace {

// The jump target of a running `run_guarded`, and the one it encloses.
struct Guard {
  std::jmp_buf jump;
  Guard* outer;
};

thread_local Guard* g_guard = nullptr;
// The text of the thread's last internal error (a long detail is cut).
thread_local char g_internal_error[1024];

}  // namespace

void internal_error(const char* message, std::string_view detail) {
  std::size_t n = std::strlen(message);
  if (n > sizeof g_internal_error - 1) n = sizeof g_internal_error - 1;
  std::memcpy(g_internal_error, message, n);
  std::size_t more = detail.size() < sizeof g_internal_error - 1 - n ? detail.size() : sizeof g_internal_error - 1 - n;
  if (more) std::memcpy(g_internal_error + n, detail.data(), more);
  g_internal_error[n + more] = '\0';
  if (!g_guard) {
    std::fprintf(stderr, "%s\n", g_internal_error);
    std::abort();
  }
  std::longjmp(g_guard->jump, 1);
}

void unreachable() { internal_error("internal error: entered unreachable code"); }

bool run_guarded(void (*fn)(void*), void* context, const char** message) {
  Guard guard;
  guard.outer = g_guard;
  g_guard = &guard;
  if (setjmp(guard.jump) != 0) {
    g_guard = guard.outer;
    *message = g_internal_error;
    return false;
  }
  fn(context);
  g_guard = guard.outer;
  return true;
}

}  // namespace fastmoor::syntax
