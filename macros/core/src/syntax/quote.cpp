#include "syntax/quote.h"

#include "syntax/error.h"
#include "syntax/lexer.h"

namespace fastmoor::syntax {
namespace {

void fill(const TokenStream& tmpl, TokenStream& out, std::initializer_list<QuoteArg> args) {
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    const TokenTree& t = tmpl[i];
    if (t.is_punct('#') && i + 1 < tmpl.size() && tmpl[i + 1].is_ident()) {
      const std::string& name = tmpl[i + 1].text;
      const TokenStream* value = nullptr;
      for (const QuoteArg& a : args)
        if (a.name == name) value = a.value;
      if (!value) internal_error("internal error: unknown template slot #" + name);
      append(out, *value);
      ++i;
      continue;
    }
    if (t.is_group()) {
      TokenTree g = t;
      g.stream.clear();
      fill(t.stream, g.stream, args);
      out.push_back(std::move(g));
      continue;
    }
    out.push_back(t);
  }
}

}  // namespace

void quote_into(TokenStream& out, std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args) {
  std::optional<TokenStream> lexed = lex_with_span(tmpl, span);
  if (!lexed) internal_error("internal error: template does not lex: " + std::string(tmpl));
  fill(*lexed, out, args);
}

TokenStream quote(std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args) {
  TokenStream out;
  quote_into(out, tmpl, span, args);
  return out;
}

TokenTree format_ident(std::string_view pattern, std::string_view arg, SpanId span) {
  std::string text;
  std::size_t at = pattern.find("{}");
  if (at == std::string_view::npos) {
    text = std::string(pattern);
  } else {
    text.append(pattern.substr(0, at));
    text.append(unraw(arg));
    text.append(pattern.substr(at + 2));
  }
  return make_ident(std::move(text), span);
}

}  // namespace fastmoor::syntax
