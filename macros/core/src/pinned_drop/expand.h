// Rewriting of a validated `#[pinned_drop]` block into an implementation of the
// runtime trait, whose `unsafe fn drop` hands the pinned value to the user's
// method, kept as written in an implementation of a trait local to that body.
#pragma once

#include "pinned_drop/validate.h"
#include "syntax/node.h"
#include "syntax/token.h"

namespace fastmoor::pinned_drop {

// Rewrites the block in place; what validation guarantees is checked again as
// internal errors. The items in `gated` are replaced by their errors under
// their own `#[cfg]` attributes.
void expand_impl(syntax::Node& item, const syntax::Array<GatedError>& gated = {});

// The rewritten block as the attribute's output: inside an anonymous constant
// that binds the runtime library under a name the block does not spell.
syntax::TokenStream expand(syntax::Node item, const syntax::Array<GatedError>& gated = {});

}  // namespace fastmoor::pinned_drop
