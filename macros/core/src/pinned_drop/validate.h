// Checks of a `#[pinned_drop]` block: it must be `impl PinnedDrop for Type`
// holding exactly one `fn drop(self: Pin<&mut Self>)`.
#pragma once

#include "syntax/error.h"
#include "syntax/node.h"

namespace fastmoor::pinned_drop {

// The first problem of the impl block, in a fixed order, or nothing.
syntax::Status validate_impl(const syntax::Node& item);

// The first problem of the signature of a method of the block, or nothing.
syntax::Status validate_sig(const syntax::Node& sig);

}  // namespace fastmoor::pinned_drop
