// Token streams as text: for messages that quote tokens, tests and tools.
#pragma once

#include "syntax/text.h"
#include "syntax/token.h"

namespace fastmoor::syntax {

// Prints tokens (into the arena) the way rustc's pretty printer spaces them, near enough to read.
Text to_string(const TokenStream& tokens);
Text to_string(const TokenTree& token);

// Whether printing puts no space between `prev` and `t` (layout only).
bool glued(const TokenTree* before_prev, const TokenTree& prev, const TokenTree& t);

// Whether two streams hold the same tokens (kinds, texts, delimiters, and the
// spacing that glues operators such as `::` or `->`), spans ignored.
bool same_tokens(const TokenStream& a, const TokenStream& b);

}  // namespace fastmoor::syntax
