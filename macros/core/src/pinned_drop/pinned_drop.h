// `#[pinned_drop]`: validates an `impl PinnedDrop for T` block and rewrites it.
#pragma once

#include "syntax/error.h"
#include "syntax/node.h"
#include "syntax/token.h"

namespace fastmoor::pinned_drop {

// The rewritten block; or the error followed, for a path self type, by a
// stand-by implementation that keeps the type's `Drop` from reporting a second
// error. Never fails: errors are folded into the returned tokens.
syntax::TokenStream attribute(const syntax::TokenStream& args, syntax::Node block);

}  // namespace fastmoor::pinned_drop
