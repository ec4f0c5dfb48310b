// Rewriting of a validated `#[pinned_drop]` block into an implementation of the
// runtime trait, whose `unsafe fn drop` calls the user's body moved into a
// nested function `__drop_inner`.
#pragma once

#include "syntax/node.h"

namespace fastmoor::pinned_drop {

// Rewrites the block in place; what validation guarantees is checked again as
// internal errors.
void expand_impl(syntax::Node& item);

}  // namespace fastmoor::pinned_drop
