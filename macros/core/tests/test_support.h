// Helpers for tests: source text in, tokens or errors out, spans as source text.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <string_view>

#include <gtest/gtest.h>

#include "syntax/text_std.h"
#include "syntax/error.h"
#include "syntax/lexer.h"
#include "syntax/print.h"
#include "syntax/token.h"

namespace fastmoor::testing {

// A lexed source whose span ids can be turned back into source text.
struct Source {
  explicit Source(std::string text);
  std::string text;
  syntax::LexResult lexed;
  const syntax::TokenStream& tokens() const { return lexed.tokens; }
  // The source text from the start of `start` to the end of `end`; "<call site>" for id 0.
  std::string range(syntax::SpanId start, syntax::SpanId end) const;
  std::string range(const syntax::SyntaxError& e) const { return range(e.start, e.end); }
};

// Lexes text that must lex.
syntax::TokenStream tokens(std::string_view text);
// Whether `actual` holds the tokens of `expected` (spans and spacing of glued operators compared as lexed).
::testing::AssertionResult same_tokens_as(const syntax::TokenStream& actual, std::string_view expected);

// The source text of the tokens that `to_compile_error` renders for `message`
// (quoted as written: `"msg"`): the builtin reached through an `extern crate`
// of the block's own, in item position.
std::string rendered_error(std::string_view quoted_message);

// A status as the optional error it stands for.
inline std::optional<syntax::SyntaxError> optional_error(const syntax::Status& s) {
  if (s) return *s;
  return std::nullopt;
}

// The text of the internal error that `f()` ends in, or nothing if it returns.
template <class F>
std::optional<std::string> internal_error_of(F&& f) {
  using Fn = std::remove_reference_t<F>;
  const char* message = nullptr;
  if (syntax::run_guarded([](void* p) { (*static_cast<Fn*>(p))(); }, &f, &message)) return std::nullopt;
  return std::string(message);
}

}  // namespace fastmoor::testing
