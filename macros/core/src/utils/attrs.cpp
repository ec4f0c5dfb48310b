#include "utils/attrs.h"

#include <string>

#include "syntax/views.h"

namespace fastmoor::utils {

using syntax::NodeKind;
namespace view = syntax::view;

AttrList attributes_of(const Node& n) {
  AttrList out;
  for (const Node& c : n.children)
    if (c.kind == NodeKind::Attribute) out.push_back(&c);
  return out;
}

const Node& attr_path(const Node& attr) { return *view::Attribute(attr).meta().path(); }

bool path_is_single_ident(const Node& path) {
  view::Path p(path);
  // Nothing but one segment (no leading `::`), and that one a bare identifier.
  if (path.children.size() != 1 || p.segments().empty()) return false;
  view::PathSegment seg = p.segments().front();
  return seg->children.size() == 1 && seg.name()->token.is_ident();
}

bool path_is_ident(const Node& path, std::string_view name) {
  // rustc reads a raw identifier as the plain one: `#[r#pin]` is the derive's
  // helper `#[pin]`, `#[r#fastmoor]` the attribute itself.
  return path_is_single_ident(path) &&
         syntax::unraw(view::Path(path).segments().front().name()->token.text) == name;
}

syntax::Result<std::optional<std::size_t>> SliceExt::position_exact(const AttrList& attrs, std::string_view name) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    const Node& attr = *attrs[i];
    view::AttrContent meta = view::Attribute(attr).meta();
    if (!path_is_ident(*meta.path(), name)) continue;
    if (found)
      return syntax::error_spanning(attr.first_span(), attr.last_span(), syntax::Diag::DuplicateAttribute, {name});
    found = i;
    if (view::Any list = meta.args()) return syntax::error_at(list->token.open_span, syntax::Diag::UnexpectedTokenInAttribute);
    if (view::Any eq = meta.eq()) return syntax::error_at(eq->token.span, syntax::Diag::UnexpectedTokenInAttribute);
  }
  return found;
}

const Node* SliceExt::find(const AttrList& attrs, std::string_view name) {
  for (const Node* a : attrs)
    if (path_is_ident(attr_path(*a), name)) return a;
  return nullptr;
}

}  // namespace fastmoor::utils
