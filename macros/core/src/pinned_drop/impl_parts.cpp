/*
 * Sorts the children of a parsed impl block, signature or receiver into named pointers, by node
 * kind where that is enough and by position where it is not. Each template serves const and
 * mutable nodes alike, through the pairs of overloads below. The pointers refer into the tree's
 * own child arrays, so inserting or removing children there can leave them stale. An impl block or
 * signature without the expected shape ends in `unreachable()`, while the smaller lookups return
 * null.
 */
#include "pinned_drop/impl_parts.h"

#include <utility>

#include "syntax/error.h"

namespace fastmoor::pinned_drop {

using syntax::NodeKind;

namespace {

// ItemImpl = [Attribute*, 'default'?, 'unsafe'?, 'impl', Generics, 'const'?,
//             ('!'? Path 'for')?, Type, WhereClause, ImplBody].
template <typename N>
ImplPartsOf<N> impl_parts_of(N& item) {
  ImplPartsOf<N> p;
  if (item.kind != NodeKind::ItemImpl) syntax::unreachable();
  int where = -1;
  // Stops at `impl`, so only an `unsafe` written before it counts.
  for (std::size_t i = 0; i < item.children.size(); ++i) {
    N& c = item.children[i];
    if (c.is_ident("impl")) break;
    if (c.is_ident("unsafe")) p.unsafe_kw = &c;
  }
  for (std::size_t i = 0; i < item.children.size(); ++i) {
    N& c = item.children[i];
    switch (c.kind) {
      case NodeKind::Generics: p.generics = &c; break;
      // A self type such as `Foo` is a TypePath, not a Path, so this matches the trait alone and
      // stays null for an inherent impl.
      case NodeKind::Path: p.trait_path = &c; break;
      case NodeKind::WhereClause: where = static_cast<int>(i); p.where_clause = &c; break;
      case NodeKind::ImplBody: p.body = &c; break;
      default: break;
    }
  }
  // Besides a missing where clause (-1), this rejects one at index 0, which would have no child
  // before it to be the self type.
  if (where < 1 || !p.generics || !p.body) syntax::unreachable();
  // The self type can be of many kinds, so it is found by place: in `impl`, Generics, Path, `for`,
  // Type, WhereClause the clause is at 5 and the type at 4.
  p.self_ty = &item.children[static_cast<std::size_t>(where - 1)];
  if (!syntax::is_type_kind(p.self_ty->kind)) syntax::unreachable();
  return p;
}

// Every child of the body but its inner attributes.
template <typename N>
std::vector<N*> impl_items_of(N& body) {
  std::vector<N*> out;
  for (N& c : body.children)
    if (c.kind != NodeKind::Attribute) out.push_back(&c);
  return out;
}

// Signature = [const? async? unsafe? safe? Abi? 'fn' ident Generics FnParams ReturnType WhereClause].
template <typename N>
SigPartsOf<N> sig_parts_of(N& sig) {
  SigPartsOf<N> p;
  if (sig.kind != NodeKind::Signature) syntax::unreachable();
  bool after_fn = false;
  for (N& c : sig.children) {
    if (!after_fn) {
      if (c.is_ident("unsafe")) p.unsafe_kw = &c;
      if (c.is_ident("fn")) after_fn = true;
      continue;
    }
    // The first token after `fn` is the name; later tokens must not replace it.
    if (!p.name && c.is_token()) p.name = &c;
    switch (c.kind) {
      case NodeKind::Generics: p.generics = &c; break;
      case NodeKind::FnParams: p.params = &c; break;
      case NodeKind::ReturnType: p.output = &c; break;
      case NodeKind::WhereClause: p.where_clause = &c; break;
      default: break;
    }
  }
  // `unsafe_kw` is not checked because it may be absent; an empty return type or where clause must
  // still have its node.
  if (!p.name || !p.generics || !p.params || !p.output || !p.where_clause) syntax::unreachable();
  return p;
}

// The first direct child of the kind, for const and mutable nodes alike.
template <typename N>
N* child_of(N& n, NodeKind k) {
  for (N& c : n.children)
    if (c.kind == k) return &c;
  return nullptr;
}

}  // namespace

ImplParts impl_parts(Node& item) { return impl_parts_of(item); }
ConstImplParts impl_parts(const Node& item) { return impl_parts_of(item); }
std::vector<Node*> impl_items(Node& body) { return impl_items_of(body); }
std::vector<const Node*> impl_items(const Node& body) { return impl_items_of(body); }
SigParts sig_parts(Node& sig) { return sig_parts_of(sig); }
ConstSigParts sig_parts(const Node& sig) { return sig_parts_of(sig); }

std::vector<const Node*> fn_inputs(const Node& params) {
  // Source order is kept: `(self, a: u8, args: ...)` gives the receiver and `a`.
  std::vector<const Node*> out;
  for (const Node& c : params.children) {
    if (c.kind == NodeKind::Receiver) out.push_back(&c);
    // `args: ...` is the variadic part, not a parameter.
    if (c.kind == NodeKind::FnArg && !c.child(NodeKind::Variadic)) out.push_back(&c);
  }
  return out;
}

Node* fn_signature(Node& method) { return child_of(method, NodeKind::Signature); }
const Node* fn_signature(const Node& method) { return child_of(method, NodeKind::Signature); }
Node* fn_block(Node& method) { return child_of(method, NodeKind::Block); }
const Node* fn_block(const Node& method) { return child_of(method, NodeKind::Block); }

void unwrap_fn_block(Node& method) {
  Node* block = fn_block(method);
  // The parser keeps a fragment as a Block node with the invisible delimiter
  // whose only child is the braced block.
  while (block && block->group && block->token.delimiter == syntax::Delimiter::None && block->children.size() == 1 &&
         block->children[0].kind == NodeKind::Block) {
    // The child lives inside `*block`, so it is moved out to a local before the assignment
    // overwrites its owner. Each pass removes one invisible layer, and `block` itself stays valid.
    Node inner = std::move(block->children[0]);
    *block = std::move(inner);
  }
}

const Node* receiver_type(const Node& receiver) {
  // A type counts only after the colon, so a receiver with no colon gives null.
  bool colon = false;
  for (const Node& c : receiver.children) {
    if (c.is_punct(':')) colon = true;
    else if (colon && syntax::is_type_kind(c.kind)) return &c;
  }
  return nullptr;
}

}  // namespace fastmoor::pinned_drop
