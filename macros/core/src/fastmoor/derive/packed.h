// The packed-layout guard: `repr(packed)` is rejected, and for structs a never
// called function takes a reference to every field under `forbid` lints.
#pragma once

#include "fastmoor/derive/context.h"

namespace fastmoor::derive {

// Rejects `#[repr(packed)]` (and any `repr` that does not parse); false with
// `err` set. `is_enum` when the item is an enum.
bool check_not_packed(const OrigItem& orig, bool is_enum, syntax::SyntaxError& err);

// Appends the struct's guard function to `out`; `fields` is the struct's
// field list (null for a unit struct).
void append_packed_guard(const Context& cx, const Node* fields, TokenStream& out);

}  // namespace fastmoor::derive
