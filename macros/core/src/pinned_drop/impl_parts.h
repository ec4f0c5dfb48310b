// Named access to the parts of a parsed `impl` block, its items and the
// signature and receiver of a method, as the parser lays them out.
#pragma once

#include <vector>

#include "syntax/node.h"

namespace fastmoor::pinned_drop {

using syntax::Node;

// The parts of an ItemImpl node; pointers into it, null where nothing is written.
template <typename N>
struct ImplPartsOf {
  N* unsafe_kw = nullptr;     // `unsafe impl`
  N* generics = nullptr;      // the parameter list, possibly empty
  N* trait_path = nullptr;    // the trait of a trait impl; null for an inherent impl
  N* self_ty = nullptr;       // the implementing type
  N* where_clause = nullptr;  // possibly empty
  N* body = nullptr;          // the ImplBody group
};
using ImplParts = ImplPartsOf<Node>;
using ConstImplParts = ImplPartsOf<const Node>;

// The parts of an impl block; a node that is not one is an internal error.
ImplParts impl_parts(Node& item);
ConstImplParts impl_parts(const Node& item);

// The items of an ImplBody, inner attributes left out.
std::vector<Node*> impl_items(Node& body);
std::vector<const Node*> impl_items(const Node& body);

// The parts of a Signature node.
template <typename N>
struct SigPartsOf {
  N* unsafe_kw = nullptr;     // `unsafe fn`
  N* name = nullptr;          // the identifier after `fn`
  N* generics = nullptr;      // possibly empty
  N* params = nullptr;        // the FnParams group
  N* output = nullptr;        // the ReturnType, possibly empty
  N* where_clause = nullptr;  // possibly empty
};
using SigParts = SigPartsOf<Node>;
using ConstSigParts = SigPartsOf<const Node>;

// The parts of a signature; a node that is not one is an internal error.
SigParts sig_parts(Node& sig);
ConstSigParts sig_parts(const Node& sig);

// The parameters of a FnParams group, receiver included, separators and a
// variadic `...` left out.
std::vector<const Node*> fn_inputs(const Node& params);

// A method's Signature and Block children; the block is null for `fn f();`.
Node* fn_signature(Node& method);
const Node* fn_signature(const Node& method);
Node* fn_block(Node& method);
const Node* fn_block(const Node& method);

// Puts the block of a `$b:block` fragment in place of the invisible group
// around it, so that statements go into the block itself.
void unwrap_fn_block(Node& method);

// The written type of a receiver (`self: Type`), or null.
const Node* receiver_type(const Node& receiver);

}  // namespace fastmoor::pinned_drop
