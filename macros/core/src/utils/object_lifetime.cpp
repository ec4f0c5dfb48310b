#include "utils/object_lifetime.h"

#include <utility>

#include "syntax/views.h"

namespace fastmoor::utils {

using namespace syntax;
namespace view = syntax::view;

namespace {

// Whether a trait object names its lifetime (`dyn Tr + 'a`).
bool names_object_lifetime(const Node& object) {
  for (const Node& c : object.children)
    if (c.kind == NodeKind::Lifetime) return true;
  return false;
}

// Calls `f(child, plus_ok)` for every type nested in `ty` that takes its
// object-lifetime default from `ty`'s surroundings; `plus_ok` says whether
// `dyn A + B` may stand there without parentheses. An invisible group passes
// on `group_plus_ok`, what holds where the group itself stands.
template <typename N, typename F>
void for_each_inheriting(N& ty, bool group_plus_ok, F&& f) {
  switch (ty.kind) {
    case NodeKind::TypeParen:
    case NodeKind::TypeTuple:
    case NodeKind::TypeSlice:
      for (N& c : ty.children)
        if (is_type_kind(c.kind)) f(c, true);
      return;
    case NodeKind::TypeGroup:
      for (N& c : ty.children)
        if (is_type_kind(c.kind)) f(c, group_plus_ok);
      return;
    case NodeKind::TypeArray:
      // The element type; the length is an expression.
      f(*view::TypeArrayT<N>(ty).elem(), true);
      return;
    case NodeKind::TypePtr:
      // `*const dyn A + B` is ambiguous.
      f(*view::TypePtrT<N>(ty).pointee(), false);
      return;
    case NodeKind::TypeFn: {
      view::TypeFnT<N> fn(ty);
      if (auto args = fn.args())
        for (view::BareFnArgT<N> arg : args.args()) f(*arg.ty(), true);
      // `fn() -> dyn A + B` is ambiguous.
      if (auto output = fn.output())
        if (auto ret = output.ty()) f(*ret, false);
      return;
    }
    default:
      // References and paths set the default of everything inside them; other
      // types hold no types.
      return;
  }
}

bool inherits_elided(const Node& ty) {
  if (ty.kind == NodeKind::TypeTraitObject) return !names_object_lifetime(ty);
  bool found = false;
  for_each_inheriting(ty, true, [&](const Node& c, bool) { found = found || inherits_elided(c); });
  return found;
}

// `'static` with call-site spans.
Node static_lifetime() {
  Node lt(NodeKind::Lifetime);
  lt.children.push_back(token_node(make_punct('\'', Spacing::Joint)));
  lt.children.push_back(token_node(make_ident("static")));
  return lt;
}

void write_lifetimes(Node& ty, bool plus_ok) {
  if (ty.kind != NodeKind::TypeTraitObject) {
    for_each_inheriting(ty, plus_ok, [](Node& c, bool ok) { write_lifetimes(c, ok); });
    return;
  }
  if (names_object_lifetime(ty)) return;
  // A trailing `+` (`dyn A +`) already separates the new bound.
  if (ty.children.empty() || !ty.children.back().is_punct('+'))
    ty.children.push_back(token_node(make_punct('+', Spacing::Alone)));
  ty.children.push_back(static_lifetime());
  if (plus_ok) return;
  Node paren = group_node(NodeKind::TypeParen, make_group(Delimiter::Parenthesis, {}));
  paren.children.push_back(std::move(ty));
  ty = std::move(paren);
}

}  // namespace

bool has_inherited_object_lifetime(const Node& ty) { return inherits_elided(ty); }

Node with_object_lifetimes(const Node& ty) {
  Node out = ty;
  // The caller puts the type into parentheses of its own, `&'pin mut (#ty)`.
  write_lifetimes(out, true);
  return out;
}

}  // namespace fastmoor::utils
