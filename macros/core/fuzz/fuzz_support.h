// The fuzz harness's driver: turns a fuzz input into the calls the compiler
// would make, runs them through the C ABI entry `fastmoor_expand` with the
// records the macro crate would build, and checks every answer. A finding
// prints what went wrong and aborts, which libFuzzer reports as a crash.
//
// Two input formats, told apart by the first byte:
//  - source text (first byte printable): lexed like a file and cut into items;
//    an item that starts with `#[fastmoor(..)]` or `#[pinned_drop(..)]` goes to
//    that attribute, any other item to the derive;
//  - a token tape (first byte 0, 1 or 2: the entry called): token trees written
//    record by record, which reaches shapes no lexer produces (invisible
//    groups, joint punctuation before anything, odd nestings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge.h"
#include "syntax/text_std.h"
#include "syntax/token.h"

namespace fastmoor::fuzz {

// One macro call: which entry, the attribute's argument tokens and the item.
struct Call {
  FmEntry entry = FM_ENTRY_DERIVE;
  syntax::TokenStream args;
  syntax::TokenStream item;
};

// The calls a fuzz input stands for (none when it is neither valid UTF-8
// source text that lexes nor a tape).
std::vector<Call> calls_from_input(const std::uint8_t* data, std::size_t size);

// The calls of a source text (see above).
std::vector<Call> calls_from_source(std::string_view text);

// The tape of one call: the inverse of the tape reader, for seed files.
std::string tape_from_call(const Call& call);

// Runs a call through `fastmoor_expand`, checks its answer (status ok, well
// formed records, tokens the compiler accepts, no invented span, output that
// parses as items) and, for `#[fastmoor]`, runs the derive on the item it
// emitted the way the compiler would. Aborts on the first finding.
void run_call(const Call& call);

// The token trees of a call's output records, checked as the macro crate and
// the compiler rely on them: well formed records, UTF-8 text, identifiers,
// punctuation and literals the compiler accepts, and span ids below
// `span_limit`, less the mixed-site bit (the core copies spans, it never
// invents one). A reference to an input group becomes a copy of
// `input_groups[N]` (the call's input groups in record order, args first); a
// source run, the tokens it lexes to. Aborts otherwise.
syntax::TokenStream checked_output(const FmOutput& out, syntax::SpanId span_limit, const Call& call,
                                   const syntax::Array<const syntax::TokenTree*>& input_groups = {});

// Whether `text` is a literal the compiler could hand over: one literal token.
bool is_literal_text(std::string_view text);
// Whether `text` is an identifier the compiler accepts (raw identifiers too).
bool is_ident_text(std::string_view text);

}  // namespace fastmoor::fuzz
