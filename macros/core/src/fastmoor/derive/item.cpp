/*
 * Finds the parts of a parsed item by scanning the direct children of a node. Nothing is copied:
 * results are references or pointers into the tree, so they hold only while the child vectors they
 * point into stay unchanged. A part that must exist ends in unreachable() when it is missing,
 * whereas an optional one comes back as null.
 */
#include "fastmoor/derive/item.h"

#include "syntax/error.h"

namespace fastmoor::derive {

using syntax::NodeKind;

// The bound stops one short of the last child, so the child after the keyword exists. For `struct
// union` the first match is `struct`, and `union` is returned as the name.
const Node& item_name(const Node& item) {
  for (std::size_t i = 0; i + 1 < item.children.size(); ++i) {
    const Node& c = item.children[i];
    if (c.is_ident("struct") || c.is_ident("enum") || c.is_ident("union")) return item.children[i + 1];
  }
  syntax::unreachable();
}

Node& item_generics(Node& item) {
  Node* g = item.child(NodeKind::Generics);
  if (!g) syntax::unreachable();
  return *g;
}

Node& item_where(Node& item) {
  Node* w = item.child(NodeKind::WhereClause);
  if (!w) syntax::unreachable();
  return *w;
}

Node* item_fields(Node& item) {
  if (Node* f = item.child(NodeKind::FieldsNamed)) return f;
  return item.child(NodeKind::FieldsUnnamed);
}

Node& item_enum_body(Node& item) {
  Node* b = item.child(NodeKind::EnumBody);
  if (!b) syntax::unreachable();
  return *b;
}

// Only a following colon tells a name from the start of a positional type. With the visibility at
// index 1, i is 2 and children[3] must be the colon.
const Node* field_name(const Node& field) {
  int vis = field.index_of(NodeKind::Visibility);
  std::size_t i = static_cast<std::size_t>(vis + 1);
  if (i + 1 < field.children.size() && field.children[i + 1].is_punct(':') && field.children[i].is_token())
    return &field.children[i];
  return nullptr;
}

// Stepping to name + 1 stays inside the children because field_name returns a token only after
// finding the colon right behind it.
const Node* field_colon(const Node& field) {
  const Node* name = field_name(field);
  if (!name) return nullptr;
  return name + 1;
}

const Node& field_type(const Node& field) {
  for (const Node& c : field.children)
    if (syntax::is_type_kind(c.kind)) return c;
  syntax::unreachable();
}

const Node& field_visibility(const Node& field) {
  const Node* v = field.child(NodeKind::Visibility);
  if (!v) syntax::unreachable();
  return *v;
}

std::vector<Node*> variants_of(Node& body) {
  std::vector<Node*> out;
  for (Node& c : body.children)
    if (c.kind == NodeKind::Variant) out.push_back(&c);
  return out;
}

Node* variant_fields(Node& variant) {
  if (Node* f = variant.child(NodeKind::FieldsNamed)) return f;
  return variant.child(NodeKind::FieldsUnnamed);
}

const Node* variant_discriminant(const Node& variant) { return variant.child(NodeKind::Discriminant); }

const Node& variant_name(const Node& variant) {
  const Node* n = variant.first_ident();
  if (!n) syntax::unreachable();
  return *n;
}

std::vector<const Node*> fields_of(const Node& fields) {
  std::vector<const Node*> out;
  for (const Node& c : fields.children)
    if (c.kind == NodeKind::Field) out.push_back(&c);
  return out;
}

}  // namespace fastmoor::derive
