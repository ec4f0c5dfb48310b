// The generator pieces the driver calls.
#pragma once

#include "fastmoor/derive/context.h"
#include "fastmoor/derive/derive.h"
#include "syntax/error.h"

namespace fastmoor::derive {

syntax::Status parse_struct(Context& cx, GenerateTokens& gen);
syntax::Status parse_enum(Context& cx, GenerateTokens& gen);
syntax::TokenStream make_unpin_impl(const Context& cx);
syntax::TokenStream make_drop_impl(const Context& cx);

}  // namespace fastmoor::derive
