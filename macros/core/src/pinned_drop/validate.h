// Checks of a `#[pinned_drop]` block: it must be `impl PinnedDrop for Type`
// holding exactly one `fn drop(self: Pin<&mut Self>)`.
#pragma once

#include <cstddef>

#include "syntax/error.h"
#include "syntax/node.h"

namespace fastmoor::pinned_drop {

// The problem of an item of the block that carries `#[cfg(..)]`: whether the
// item exists is the compiler's to decide, so the error is emitted under the
// same attributes instead of rejecting the block.
struct GatedError {
  std::size_t item;  // position among the block's items
  syntax::SyntaxError error;
};

// Whether an impl item carries a `#[cfg(..)]` attribute.
bool is_cfg_gated(const syntax::Node& impl_item);

// The first problem of the impl block, in a fixed order, or nothing. The
// problems of cfg-gated items go to `gated` (dropped when it is null), and
// a `drop` is a duplicate only of an earlier `drop` without `#[cfg]`: with
// gated ones, duplicates that remain after configuration are the compiler's.
syntax::Status validate_impl(const syntax::Node& item, syntax::Array<GatedError>* gated = nullptr);

// The first problem of the signature of a method of the block, or nothing.
syntax::Status validate_sig(const syntax::Node& sig);

// `validate_impl` as a flag: true after writing the first problem to `out`,
// false (and `out` untouched) for a valid block.
bool impl_error(const syntax::Node& item, syntax::Array<GatedError>* gated, syntax::SyntaxError& out);

}  // namespace fastmoor::pinned_drop
