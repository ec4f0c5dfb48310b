#include "syntax/visit.h"

namespace fastmoor::syntax {

namespace {

// The kind operations by kind value (the order of node_kinds.def). A call
// through a member pointer to a virtual function dispatches virtually.
using KindOp = void (VisitorMut::*)(Node&);

const KindOp kOps[] = {
#define FASTMOOR_KIND(name, category, slots) &VisitorMut::visit_##name,
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
};

}  // namespace

void VisitorMut::visit(Node& n) {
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

void VisitorMut::walk(Node& n) {
  // The end is read once, as a range loop would.
  for (Node *c = n.children.data(), *end = c + n.children.size(); c != end; ++c) visit(*c);
}

void VisitorMut::dispatch(Node& n) { (this->*kOps[static_cast<std::size_t>(n.kind)])(n); }

void VisitorMut::visit_type(Node& n) { dispatch(n); }
void VisitorMut::visit_expr(Node& n) { dispatch(n); }
void VisitorMut::visit_pat(Node& n) { dispatch(n); }
void VisitorMut::visit_item(Node& n) { dispatch(n); }

#define FASTMOOR_KIND(name, category, slots) \
  void VisitorMut::visit_##name(Node& n) { walk(n); }
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND

void Visitor::visit(const Node& n) { VisitorMut::visit(const_cast<Node&>(n)); }
void Visitor::walk(const Node& n) { VisitorMut::walk(const_cast<Node&>(n)); }
void Visitor::dispatch(const Node& n) { VisitorMut::dispatch(const_cast<Node&>(n)); }

}  // namespace fastmoor::syntax
