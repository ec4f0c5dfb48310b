// The expansion pipeline: what the compiler does with a `#[fastmoor]` item or a
// `#[pinned_drop]` block, step by step. The ABI entry (lib.cpp) runs one step
// per compiler call; `fastmoor-expand`, the corpus tests and the fuzz harness
// run the whole chain here, so that it exists once.
#pragma once

#include "syntax/token.h"

namespace fastmoor::pipeline {

// `#[fastmoor(args)] item`: the attribute's output (the item with the hidden
// derive and its helper attribute, or an error).
syntax::TokenStream run_attribute(const syntax::TokenStream& args, syntax::TokenStream item);
// The hidden derive on the item it receives: the generated code, or an error.
syntax::TokenStream run_derive(syntax::TokenStream item);
// `#[pinned_drop(args)] block`: the rewritten block, or an error (and, where
// the block's header parses, the stand-by implementation).
syntax::TokenStream run_pinned_drop(const syntax::TokenStream& args, syntax::TokenStream block);

// Removes the `#[derive(...__FastmoorInternalDerive)]` attribute the
// attribute step adds, as the compiler does before it runs the derive.
// Returns whether there was one.
bool strip_internal_derive(syntax::TokenStream& tokens);

// The whole of `#[fastmoor(args)] item` as the compiler expands it.
struct Expansion {
  // What stays in place of the item: the attribute's output without the derive
  // attribute (the compiler keeps the item and hands it to the derive), or the
  // attribute's error.
  syntax::TokenStream item;
  // The derive's output; empty when the attribute did not add the derive.
  syntax::TokenStream generated;
  bool derived = false;
};
Expansion expand(const syntax::TokenStream& args, syntax::TokenStream item);

}  // namespace fastmoor::pipeline
