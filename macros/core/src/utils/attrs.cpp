#include "utils/attrs.h"

#include "syntax/views.h"
#include "utils/helpers.h"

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

namespace {

// The identifier of a path that is nothing but one segment (no leading `::`)
// holding only its name, an identifier; null for any other path.
const syntax::TokenTree* single_ident(const Node& path) {
  if (path.children.size() != 1) return nullptr;
  const Node& seg = path.children[0];
  if (seg.kind != NodeKind::PathSegment || seg.children.size() != 1 || !seg.children[0].is_token()) return nullptr;
  const syntax::TokenTree& name = seg.children[0].token;
  return name.is_ident() ? &name : nullptr;
}

}  // namespace

bool path_is_single_ident(const Node& path) { return single_ident(path) != nullptr; }

bool path_is_ident(const Node& path, const char* name) {
  // rustc reads a raw identifier as the plain one: `#[r#pin]` is the derive's
  // helper `#[pin]`, `#[r#fastmoor]` the attribute itself.
  const syntax::TokenTree* ident = single_ident(path);
  return ident && syntax::unraw(ident->text) == std::string_view(name);
}

namespace {

// The checks of `position_exact` for one attribute named `name`, the first
// one when `first`; false with `err` set.
bool check_exact(const Node& attr, bool first, const char* name, syntax::SyntaxError& err) {
  if (!first) return set_error_over(err, attr, syntax::Diag::DuplicateAttribute, name);
  view::AttrContent meta = view::Attribute(attr).meta();
  const Node* list = meta.args().node();
  const Node* eq = list ? nullptr : meta.eq().node();
  if (!list && !eq) return true;
  syntax::SpanId at = list ? list->token.open_span : eq->token.span;
  return set_error(err, at, at, syntax::Diag::UnexpectedTokenInAttribute);
}

}  // namespace

syntax::Result<std::size_t> SliceExt::position_exact(const AttrList& attrs, const char* name) {
  std::size_t found = kNoPosition;
  syntax::SyntaxError err;
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    if (!path_is_ident(attr_path(*attrs[i]), name)) continue;
    if (!check_exact(*attrs[i], found == kNoPosition, name, err)) return err;
    found = i;
  }
  return found;
}

bool SliceExt::has_exact(const Node& holder, const char* name, bool& found, syntax::SyntaxError& err) {
  found = false;
  for (const Node& c : holder.children) {
    if (c.kind != NodeKind::Attribute || !path_is_ident(attr_path(c), name)) continue;
    if (!check_exact(c, !found, name, err)) return false;
    found = true;
  }
  return true;
}

const Node* SliceExt::find(const AttrList& attrs, const char* name) {
  for (const Node* a : attrs)
    if (path_is_ident(attr_path(*a), name)) return a;
  return nullptr;
}

const Node* SliceExt::find_in(const Node& holder, const char* name) {
  for (const Node& c : holder.children)
    if (c.kind == NodeKind::Attribute && path_is_ident(attr_path(c), name)) return &c;
  return nullptr;
}

}  // namespace fastmoor::utils
