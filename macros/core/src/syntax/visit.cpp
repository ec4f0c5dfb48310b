#include "syntax/visit.h"

namespace fastmoor::syntax {

template <class N>
void BasicVisitor<N>::visit(N& n) {
  switch (node_category(n.kind)) {
    case NodeCategory::Type: return visit_type(n);
    case NodeCategory::Expr: return visit_expr(n);
    case NodeCategory::Pat: return visit_pat(n);
    case NodeCategory::Item: return visit_item(n);
    case NodeCategory::Other:
    case NodeCategory::ImplItem: break;
  }
  if (n.kind != NodeKind::Token) dispatch(n);
}

template <class N>
void BasicVisitor<N>::dispatch(N& n) {
  switch (n.kind) {
#define FASTMOOR_KIND(name, category, slots) \
  case NodeKind::name:                       \
    return visit_##name(n);
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
  }
}

#define FASTMOOR_KIND(name, category, slots) \
  template <class N>                         \
  void BasicVisitor<N>::visit_##name(N& n) { \
    walk(n);                                 \
  }
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND

template class BasicVisitor<const Node>;
template class BasicVisitor<Node>;

}  // namespace fastmoor::syntax
