// Mutable visitor over the syntax tree: one overridable operation per node kind,
// plus one per grammar category (type, expression, pattern, item), with a default
// traversal of every child in source order. Tokens are leaves.
#pragma once

#include "syntax/node.h"

namespace fastmoor::syntax {

class VisitorMut {
 public:
  virtual ~VisitorMut() = default;

  // Entry: routes a node to its category operation, or straight to its kind's.
  void visit(Node& n);
  // Visits every child in order.
  void walk(Node& n) {
    for (Node& c : n.children) visit(c);
  }
  // Calls the operation of the node's own kind.
  void dispatch(Node& n);

  // Category operations; the defaults dispatch on the kind.
  virtual void visit_type(Node& n) { dispatch(n); }
  virtual void visit_expr(Node& n) { dispatch(n); }
  virtual void visit_pat(Node& n) { dispatch(n); }
  virtual void visit_item(Node& n) { dispatch(n); }

  // One operation per node kind; the defaults walk the children. They are
  // defined out of line so that a subclass does not compile them all again.
#define FASTMOOR_VISIT_DECL(name) \
  virtual void visit_##name(Node& n);
  FASTMOOR_NODE_KINDS(FASTMOOR_VISIT_DECL)
#undef FASTMOOR_VISIT_DECL
};

}  // namespace fastmoor::syntax
