// Visitors over the syntax tree: one overridable operation per node kind (from
// node_kinds.def), plus one per grammar category (type, expression, pattern,
// item), with a default traversal of every child in source order. Tokens are
// leaves. `Visitor` reads a const tree, `VisitorMut` may edit the nodes it visits.
#pragma once

#include "syntax/node.h"

namespace fastmoor::syntax {

// `N` is `const Node` or `Node`.
template <class N>
class BasicVisitor {
 public:
  virtual ~BasicVisitor() = default;

  // Entry: routes a node to its category operation, or straight to its kind's.
  void visit(N& n);
  // Visits every child in order.
  void walk(N& n) {
    for (N& c : n.children) visit(c);
  }
  // Calls the operation of the node's own kind.
  void dispatch(N& n);

  // Category operations; the defaults dispatch on the kind.
  virtual void visit_type(N& n) { dispatch(n); }
  virtual void visit_expr(N& n) { dispatch(n); }
  virtual void visit_pat(N& n) { dispatch(n); }
  virtual void visit_item(N& n) { dispatch(n); }

  // One operation per node kind; the defaults walk the children. They are
  // defined out of line, instantiated once in visit.cpp, so that a subclass
  // does not compile them all again.
#define FASTMOOR_KIND(name, category, slots) virtual void visit_##name(N& n);
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
};

extern template class BasicVisitor<const Node>;
extern template class BasicVisitor<Node>;

using Visitor = BasicVisitor<const Node>;
using VisitorMut = BasicVisitor<Node>;

}  // namespace fastmoor::syntax
