// Template expansion with the slot values in a plain array: a call site
// stores a name and an address per slot, where a `QuoteArg` list costs it a
// `string_view` and a `QuoteArg` constructed by call for each. Also the
// numbered identifiers and literals the generators write.
#pragma once

#include <cstddef>

#include "syntax/token.h"

namespace fastmoor::utils {

// One named value for a template slot. `moved`, when set, is `value` itself,
// which may then be moved into the output where the template uses the slot once.
struct Slot {
  const char* name;
  const syntax::TokenStream& value;
  syntax::TokenStream* moved = nullptr;
};

// At most this many slots per expansion.
constexpr std::size_t kMaxSlots = 12;

// Appends the template `tmpl` (a string literal: see `cached_template`),
// expanded with `span` and the `count` slots, to `out`.
void quote_slots(syntax::TokenStream& out, const char* tmpl, syntax::SpanId span, const Slot* slots,
                 std::size_t count);
// The same with `more` further slots whose names and values are in two
// arrays; a slot of `slots` takes precedence over one of these of the same name.
void quote_slots(syntax::TokenStream& out, const char* tmpl, syntax::SpanId span, const Slot* slots,
                 std::size_t count, const char* const* more_names, const syntax::TokenStream* const* more_values,
                 std::size_t more);

// `prefix` followed by the decimal `n` as an identifier (`__field0`) at `span`, into `out`.
void numbered_ident(syntax::TokenTree& out, const char* prefix, std::size_t n,
                    syntax::SpanId span = syntax::kCallSite);
// Appends the identifier `text` at `span` to `out`.
void push_ident(syntax::TokenStream& out, const char* text, syntax::SpanId span = syntax::kCallSite);
// The unsuffixed integer literal `n` (a tuple field's member), into `out`.
void index_literal(syntax::TokenTree& out, std::size_t n);

}  // namespace fastmoor::utils

// `FASTMOOR_QUOTE(out, "tmpl", span, {"name", value}, {"big", big, &big}, ...)`.
#define FASTMOOR_QUOTE(out, tmpl, span, ...)                                                      \
  do {                                                                                           \
    const ::fastmoor::utils::Slot fm_slots_[] = {__VA_ARGS__};                                   \
    ::fastmoor::utils::quote_slots((out), "" tmpl, (span), fm_slots_, sizeof fm_slots_ / sizeof fm_slots_[0]); \
  } while (0)
// The same for a template without slots.
#define FASTMOOR_QUOTE0(out, tmpl, span) ::fastmoor::utils::quote_slots((out), "" tmpl, (span), nullptr, 0)
