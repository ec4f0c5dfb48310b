// The generator pieces the driver calls.
#pragma once

#include "fastmoor/derive/context.h"
#include "fastmoor/derive/derive.h"
#include "syntax/error.h"

namespace fastmoor::derive {

// Generate the struct's or enum's pieces into `gen`; false with `err` set for a user's error.
bool parse_struct(Context& cx, GenerateTokens& gen, syntax::SyntaxError& err);
bool parse_enum(Context& cx, GenerateTokens& gen, syntax::SyntaxError& err);
// Append the `Unpin` and the `Drop` implementations to `out`.
void make_unpin_impl(const Context& cx, syntax::TokenStream& out);
void make_drop_impl(const Context& cx, syntax::TokenStream& out);

}  // namespace fastmoor::derive
