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

// A block that does not parse: the parser's error, followed by the stand-by
// implementation when the block's header (`impl<..> Trait for Type where ..`)
// parses on its own with a path self type, so a syntax error in the body does
// not also make the type's `Drop` report a missing `PinnedDrop`.
syntax::TokenStream unparsed(const syntax::TokenStream& item, const syntax::SyntaxError& error);

}  // namespace fastmoor::pinned_drop
