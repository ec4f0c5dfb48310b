// Quasi-quoting: token streams from templates that read like the Rust they produce.
// `#name` in a template is a slot filled with a value; every token the template
// itself writes takes the span passed in, values keep their own spans.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "syntax/token.h"

namespace fastmoor::syntax {

// One named value for a template slot.
struct QuoteArg {
  QuoteArg(std::string_view n, const TokenStream& v) : name(n), value(&v) {}
  std::string_view name;
  const TokenStream* value;
};

// Expands `tmpl` with the span `span`. An unknown slot or a template that does
// not lex is a bug and throws an internal error.
TokenStream quote(std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args = {});
// The same, appending to `out`.
void quote_into(TokenStream& out, std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args = {});

// An identifier from a pattern: `format_ident("__{}Projection", "S", span)`.
TokenTree format_ident(std::string_view pattern, std::string_view arg, SpanId span);

}  // namespace fastmoor::syntax
