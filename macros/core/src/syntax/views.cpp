// The hand-written slot lookups of node_kinds.def (`Custom`) and the errors of
// the views.
#include "syntax/views.h"

#include <string>

#include "syntax/error.h"

namespace fastmoor::syntax::view {

namespace detail {

void missing_slot(NodeKind, const char*) { unreachable(); }

void wrong_kind(NodeKind, NodeKind) { unreachable(); }

}  // namespace detail

// `#[$m]` with a `$m:meta` fragment holds the path and arguments in an
// AttrContent node of the invisible group, inside the brackets' one: looked
// through, so that a forwarded `#[pin]` reads as `#[pin]`.
template <class N>
AttrContentT<N> AttributeT<N>::meta() const {
  AttrContentT<N> c = content();
  while (c->children.size() == 1 && c->children[0].kind == NodeKind::AttrContent) c = c.inner();
  return c;
}

template <class N>
AnyT<N> ItemStructT<N>::fields() const {
  if (auto named = named_fields()) return named;
  return unnamed_fields();
}

template <class N>
AnyT<N> VariantT<N>::fields() const {
  if (auto named = named_fields()) return named;
  return unnamed_fields();
}

template <class N>
AnyT<N> ItemStaticT<N>::name() const {
  AnyT<N> after(detail::find_after(**this, "static"), detail::unchecked);
  if (after && after->is_ident("mut")) after = AnyT<N>(detail::find_after(**this, "mut"), detail::unchecked);
  if (!after) detail::missing_slot(NodeKind::ItemStatic, "name");
  return after;
}

#define FASTMOOR_VIEW_INSTANTIATE(N)                    \
  template AttrContentT<N> AttributeT<N>::meta() const; \
  template AnyT<N> ItemStructT<N>::fields() const;      \
  template AnyT<N> VariantT<N>::fields() const;        \
  template AnyT<N> ItemStaticT<N>::name() const;
FASTMOOR_VIEW_INSTANTIATE(const Node)
FASTMOOR_VIEW_INSTANTIATE(Node)
#undef FASTMOOR_VIEW_INSTANTIATE

}  // namespace fastmoor::syntax::view
