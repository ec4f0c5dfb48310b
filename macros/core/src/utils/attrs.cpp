#include "utils/attrs.h"

#include <string>

namespace fastmoor::utils {

using syntax::NodeKind;

AttrList attributes_of(const Node& n) {
  AttrList out;
  for (const Node& c : n.children)
    if (c.kind == NodeKind::Attribute) out.push_back(&c);
  return out;
}

// The path and arguments of an attribute. `#[$m]` with a `$m:meta` fragment holds
// them in an AttrContent node of the invisible group, inside the brackets' one:
// looked through, so that a forwarded `#[pin]` is `#[pin]`.
static const Node& content_of(const Node& attr) {
  const Node* c = attr.child(NodeKind::AttrContent);
  if (!c) syntax::unreachable();
  while (c->children.size() == 1 && c->children[0].kind == NodeKind::AttrContent) c = &c->children[0];
  return *c;
}

const Node& attr_path(const Node& attr) {
  const Node* p = content_of(attr).child(NodeKind::Path);
  if (!p) syntax::unreachable();
  return *p;
}

const Node* attr_list(const Node& attr) {
  const Node& c = content_of(attr);
  if (c.children.size() >= 2 && c.children[1].is_token() && c.children[1].token.is_group()) return &c.children[1];
  return nullptr;
}

const Node* attr_eq(const Node& attr) {
  const Node& c = content_of(attr);
  if (c.children.size() >= 2 && c.children[1].is_punct('=')) return &c.children[1];
  return nullptr;
}

bool path_is_single_ident(const Node& path) {
  if (path.children.size() != 1) return false;  // a leading `::` or more segments
  const Node& seg = path.children[0];
  return seg.kind == NodeKind::PathSegment && seg.children.size() == 1 && seg.children[0].is_token() &&
         seg.children[0].token.is_ident();
}

bool path_is_ident(const Node& path, std::string_view name) {
  return path_is_single_ident(path) && path.children[0].children[0].token.text == name;
}

syntax::Result<std::optional<std::size_t>> SliceExt::position_exact(const AttrList& attrs, std::string_view name) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    const Node& attr = *attrs[i];
    if (!path_is_ident(attr_path(attr), name)) continue;
    if (found)
      return syntax::error_spanning(attr.first_span(), attr.last_span(), "duplicate #[" + std::string(name) + "] attribute");
    found = i;
    if (const Node* list = attr_list(attr)) return syntax::error_at(list->token.open_span, "unexpected token in attribute");
    if (const Node* eq = attr_eq(attr)) return syntax::error_at(eq->token.span, "unexpected token in attribute");
  }
  return found;
}

const Node* SliceExt::find(const AttrList& attrs, std::string_view name) {
  for (const Node* a : attrs)
    if (path_is_ident(attr_path(*a), name)) return a;
  return nullptr;
}

}  // namespace fastmoor::utils
