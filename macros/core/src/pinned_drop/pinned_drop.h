// `#[pinned_drop]`: validates an `impl PinnedDrop for T` block and rewrites it.
#pragma once

#include "syntax/error.h"
#include "syntax/node.h"
#include "syntax/token.h"

namespace fastmoor::pinned_drop {

// The rewritten block, or the error followed by a stand-by implementation.
syntax::TokenStream attribute(const syntax::TokenStream& args, syntax::Node block);

}  // namespace fastmoor::pinned_drop
