#include "syntax/visit.h"

namespace fastmoor::syntax {

void VisitorMut::visit(Node& n) {
  if (n.kind == NodeKind::Token) return;
  if (is_type_kind(n.kind)) return visit_type(n);
  if (is_expr_kind(n.kind)) return visit_expr(n);
  if (is_pat_kind(n.kind)) return visit_pat(n);
  if (is_item_kind(n.kind)) return visit_item(n);
  dispatch(n);
}

void VisitorMut::dispatch(Node& n) {
  switch (n.kind) {
#define FASTMOOR_VISIT_CASE(name) \
  case NodeKind::name:            \
    return visit_##name(n);
    FASTMOOR_NODE_KINDS(FASTMOOR_VISIT_CASE)
#undef FASTMOOR_VISIT_CASE
  }
}

#define FASTMOOR_VISIT_DEF(name) \
  void VisitorMut::visit_##name(Node& n) { walk(n); }
FASTMOOR_NODE_KINDS(FASTMOOR_VISIT_DEF)
#undef FASTMOOR_VISIT_DEF

}  // namespace fastmoor::syntax
