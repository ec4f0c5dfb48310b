#include "utils/slots.h"

#include "syntax/error.h"
#include "syntax/quote.h"

namespace fastmoor::utils {

using namespace syntax;

namespace {

// The argument for slot `i`, or past the last one that names no slot.
QuoteArg slot_arg(const Slot* slots, std::size_t count, std::size_t i) {
  if (i >= count) return QuoteArg("", slots[0].value);
  QuoteArg arg(slots[i].name, slots[i].value);
  arg.movable = slots[i].moved;
  return arg;
}

}  // namespace

void quote_slots(TokenStream& out, const char* tmpl, SpanId span, const Slot* s, std::size_t n) {
  const Template& t = cached_template(tmpl);
  // A list of 1, 2, 4 or 12 arguments, those past `n` naming no slot:
  // a few lists here rather than one per call site.
  if (n == 0) {
    t.expand_into(out, span, {});
  } else if (n == 1) {
    t.expand_into(out, span, {slot_arg(s, n, 0)});
  } else if (n == 2) {
    t.expand_into(out, span, {slot_arg(s, n, 0), slot_arg(s, n, 1)});
  } else if (n <= 4) {
    t.expand_into(out, span, {slot_arg(s, n, 0), slot_arg(s, n, 1), slot_arg(s, n, 2), slot_arg(s, n, 3)});
  } else if (n <= kMaxSlots) {
    t.expand_into(out, span,
                  {slot_arg(s, n, 0), slot_arg(s, n, 1), slot_arg(s, n, 2), slot_arg(s, n, 3), slot_arg(s, n, 4),
                   slot_arg(s, n, 5), slot_arg(s, n, 6), slot_arg(s, n, 7), slot_arg(s, n, 8), slot_arg(s, n, 9),
                   slot_arg(s, n, 10), slot_arg(s, n, 11)});
  } else {
    internal_error("internal error: too many template slots");
  }
}

namespace {

// The decimal digits of `n` after `prefix`, as one string.
std::string numbered(const char* prefix, std::size_t n) {
  char digits[24];
  std::size_t len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  std::string text(prefix);
  while (len > 0) text.push_back(digits[--len]);
  return text;
}

}  // namespace

void numbered_ident(TokenTree& out, const char* prefix, std::size_t n, SpanId span) {
  out = make_ident(numbered(prefix, n), span);
}

void push_ident(TokenStream& out, const char* text, SpanId span) { out.push_back(make_ident(text, span)); }

void index_literal(TokenTree& out, std::size_t n) { out = make_literal(numbered("", n)); }

}  // namespace fastmoor::utils
