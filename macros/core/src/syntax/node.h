// Concrete syntax tree: every node keeps the tokens it was parsed from, so an
// unchanged node prints back exactly its input; edits replace children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syntax/token.h"

namespace fastmoor::syntax {

// Every node kind, with its grammar category and named child slots: one entry
// per kind in node_kinds.def, whose comments give each kind's layout.
enum class NodeKind : std::uint16_t {
#define FASTMOOR_KIND(name, category, slots) name,
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
};

// The grammar categories; the visitor routes Type, Expr, Pat and Item through
// an operation of their own. ImplItem covers the items of impl and trait bodies.
enum class NodeCategory : std::uint8_t { Other, Type, Expr, Pat, Item, ImplItem };

inline constexpr NodeCategory kNodeCategories[] = {
#define FASTMOOR_KIND(name, category, slots) NodeCategory::category,
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
};

inline NodeCategory node_category(NodeKind k) { return kNodeCategories[static_cast<std::size_t>(k)]; }

// The kind's name, for diagnostics and tests.
std::string_view node_kind_name(NodeKind kind);

// Membership in the grammar categories.
inline bool is_type_kind(NodeKind k) { return node_category(k) == NodeCategory::Type; }
inline bool is_expr_kind(NodeKind k) { return node_category(k) == NodeCategory::Expr; }
inline bool is_pat_kind(NodeKind k) { return node_category(k) == NodeCategory::Pat; }
inline bool is_item_kind(NodeKind k) { return node_category(k) == NodeCategory::Item; }  // free items, also nested in blocks

// One node of the tree. A `Token` node is a leaf holding one token tree (an
// unparsed group stays a single leaf). Any other node owns children; when
// `group` is set, the children are the contents of a delimited group whose
// delimiter and spans are held in `token`.
struct Node {
  NodeKind kind = NodeKind::Token;
  bool group = false;
  TokenTree token;
  Array<Node> children;

  Node() = default;
  explicit Node(NodeKind k) : kind(k) {}
  // A leaf holding a copy of `t`.
  explicit Node(const TokenTree& t) : token(t) {}

  bool is_token() const { return kind == NodeKind::Token; }
  bool is_ident(std::string_view s) const { return kind == NodeKind::Token && token.is_ident(s); }
  bool is_ident(const char* s) const;  // the same for a literal, without a `string_view` per call
  bool is_punct(char c) const { return kind == NodeKind::Token && token.is_punct(c); }
  bool empty() const { return kind != NodeKind::Token && !group && children.empty(); }

  // First direct child of the kind, or null.
  Node* child(NodeKind k);
  const Node* child(NodeKind k) const;
  // Index of the first direct child of the kind, or -1.
  int index_of(NodeKind k) const;
  // First direct child that is an identifier token, or null.
  const Node* first_ident() const;
  // Span of the first and of the last token this node prints.
  SpanId first_span() const;
  SpanId last_span() const;
};

}  // namespace fastmoor::syntax

namespace fastmoor::syntax {

// A leaf node for one token.
Node token_node(TokenTree t);
// An empty group node with the delimiter and spans of `like`.
Node group_node(NodeKind k, const TokenTree& like);
// Makes `n` a group node of kind `k` with the delimiter and spans of `like`.
void set_group_node(Node& n, NodeKind k, const TokenTree& like);

// Prints the node's tokens.
void print(const Node& n, TokenStream& out);
TokenStream to_tokens(const Node& n);

}  // namespace fastmoor::syntax
