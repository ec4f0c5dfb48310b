// Generic parameter lists and where clauses.
#include "syntax/parser.h"

namespace fastmoor::syntax {

Node Parser::parse_generics() {
  Node g(NodeKind::Generics);
  if (!peek_punct("<")) return g;
  expect_punct(g, "<");
  while (!failed() && !peek_punct(">")) {
    g.children.push_back(parse_generic_param());
    if (failed() || peek_punct(">")) break;
    if (!expect_punct(g, ",")) return g;
  }
  expect_punct(g, ">");
  return g;
}

Node Parser::parse_generic_param() {
  Node attrs(NodeKind::Verbatim);
  parse_outer_attrs(attrs);
  if (peek_lifetime()) {
    Node p(NodeKind::LifetimeParam);
    p.children = std::move(attrs.children);
    p.children.push_back(parse_lifetime());
    if (eat_punct(p, ":")) {
      while (peek_lifetime() && !failed()) {
        p.children.push_back(parse_lifetime());
        if (!eat_punct(p, "+")) break;
      }
    }
    return p;
  }
  if (peek_ident("const")) {
    Node p(NodeKind::ConstParam);
    p.children = std::move(attrs.children);
    take_into(p);
    expect_ident(p);
    expect_punct(p, ":");
    p.children.push_back(parse_type());
    if (eat_punct(p, "=")) p.children.push_back(parse_const_arg());
    return p;
  }
  Node p(NodeKind::TypeParam);
  p.children = std::move(attrs.children);
  expect_ident(p);
  if (eat_punct(p, ":")) {
    if (!peek_punct(",") && !peek_punct(">") && !peek_punct("=")) parse_bounds(p, true);
  }
  if (eat_punct(p, "=")) p.children.push_back(parse_type());
  return p;
}

Node Parser::parse_where_clause() {
  Node w(NodeKind::WhereClause);
  if (!peek_ident("where")) return w;
  take_into(w);
  for (;;) {
    if (failed() || at_end()) break;
    const TokenTree* t = peek();
    if (t->is_group(Delimiter::Brace) || t->is_punct(';') || t->is_punct('=')) break;
    w.children.push_back(parse_where_predicate());
    if (!peek_punct(",")) break;
    expect_punct(w, ",");
  }
  return w;
}

Node Parser::parse_where_predicate() {
  if (peek_lifetime()) {
    Node p(NodeKind::PredicateLifetime);
    p.children.push_back(parse_lifetime());
    expect_punct(p, ":");
    while (peek_lifetime() && !failed()) {
      p.children.push_back(parse_lifetime());
      if (!eat_punct(p, "+")) break;
    }
    return p;
  }
  Node p(NodeKind::PredicateType);
  if (peek_ident("for")) p.children.push_back(parse_bound_lifetimes());
  p.children.push_back(parse_type());
  expect_punct(p, ":");
  const TokenTree* t = peek();
  if (t && !t->is_punct(',') && !t->is_group(Delimiter::Brace) && !t->is_punct(';')) parse_bounds(p, true);
  return p;
}

}  // namespace fastmoor::syntax
