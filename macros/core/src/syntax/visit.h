// Visitors over the syntax tree: one overridable operation per node kind (from
// node_kinds.def), plus one per grammar category (type, expression, pattern,
// item), with a default traversal of every child in source order. Tokens are
// leaves. `VisitorMut` may edit the nodes it visits; `Visitor` reads a const
// tree through the same traversal.
//
// One plain class, compiled once in visit.cpp: its routing, its table of kind
// operations (member pointers indexed by the kind, rather than a switch with
// a call per kind) and the default operations.
#pragma once

#include "syntax/node.h"

namespace fastmoor::syntax {

// The visitor that may edit the nodes it visits.
class VisitorMut {
 public:
  // Entry: routes a node to its category operation, or straight to its kind's.
  void visit(Node& n);
  // Visits every child in order.
  void walk(Node& n);
  // Calls the operation of the node's own kind.
  void dispatch(Node& n);

  // Category operations; the defaults dispatch on the kind.
  virtual void visit_type(Node& n);
  virtual void visit_expr(Node& n);
  virtual void visit_pat(Node& n);
  virtual void visit_item(Node& n);

  // One operation per node kind; the defaults walk the children.
#define FASTMOOR_KIND(name, category, slots) virtual void visit_##name(Node& n);
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND

 protected:
  // Visitors live on the stack and are never deleted through this class, so
  // the destructor is neither virtual nor emitted per visitor.
  ~VisitorMut() = default;
};

// The visitor of a const tree: the entries take const nodes. It is the same
// traversal, so its operations receive each node as `Node&` and leave it as
// it is (a second set of operations taking `const Node&` would compile every
// default and the kind table twice).
class Visitor : public VisitorMut {
 public:
  void visit(const Node& n);
  void walk(const Node& n);
  void dispatch(const Node& n);

 protected:
  ~Visitor() = default;
};

// The visitor for `N`, `const Node` or `Node`: for code that handles both alike.
template <class N>
struct VisitorFor {
  using type = Visitor;
};
template <>
struct VisitorFor<Node> {
  using type = VisitorMut;
};
template <class N>
using BasicVisitor = typename VisitorFor<N>::type;

}  // namespace fastmoor::syntax
