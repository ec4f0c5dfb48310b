#include "utils/slots.h"

#include <cstring>

#include "syntax/error.h"
#include "syntax/quote.h"

namespace fastmoor::utils {

using namespace syntax;

void quote_slots(TokenStream& out, const char* tmpl, SpanId span, const Slot* s, std::size_t n) {
  quote_slots(out, tmpl, span, s, n, nullptr, nullptr, 0);
}

void quote_slots(TokenStream& out, const char* tmpl, SpanId span, const Slot* s, std::size_t n,
                 const char* const* more_names, const TokenStream* const* more_values, std::size_t more) {
  if (n > kMaxSlots || more > kMaxSlots) internal_error("internal error: too many template slots");
  // The given slots last: the expansion takes the last slot of a name. Only
  // the arguments given are constructed: an array of them all would be
  // initialised whole at every expansion.
  alignas(QuoteArg) unsigned char storage[2 * kMaxSlots * sizeof(QuoteArg)];
  QuoteArg* args = reinterpret_cast<QuoteArg*>(storage);
  QuoteArg* a = args;
  for (std::size_t i = 0; i < more; ++i, ++a) new (a) QuoteArg(more_names[i], *more_values[i]);
  for (std::size_t i = 0; i < n; ++i, ++a) {
    new (a) QuoteArg(s[i].name, s[i].value);
    a->movable = s[i].moved;
  }
  cached_template(tmpl).expand_into(out, span, args, more + n);
}

namespace {

// The decimal digits of `n` after `prefix`, as one text.
Text numbered(const char* prefix, std::size_t n) {
  char digits[24];
  std::size_t len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  TextBuilder text;
  text.add(prefix, std::strlen(prefix));
  while (len > 0) text.add(digits[--len]);
  return text.done();
}

}  // namespace

void numbered_ident(TokenTree& out, const char* prefix, std::size_t n, SpanId span) {
  out = make_ident(numbered(prefix, n), span);
}

void push_ident(TokenStream& out, const char* text, SpanId span) { out.push_back(make_ident(text, span)); }

void index_literal(TokenTree& out, std::size_t n) { out = make_literal(numbered("", n)); }

}  // namespace fastmoor::utils
