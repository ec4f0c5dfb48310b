// Generic parameter lists and where clauses.
#include "syntax/parser.h"

namespace fastmoor::syntax {

Result<Node> Parser::parse_generics() {
  Node g(NodeKind::Generics);
  if (!peek_punct("<")) return g;
  FM_CHECK(expect_punct(g, "<"));
  while (!peek_punct(">")) {
    FM_PUSH(g, parse_generic_param());
    if (peek_punct(">")) break;
    FM_CHECK(expect_punct(g, ","));
  }
  FM_CHECK(expect_punct(g, ">"));
  return g;
}

Result<Node> Parser::parse_generic_param() {
  Node attrs(NodeKind::Verbatim);
  FM_CHECK(parse_outer_attrs(attrs));
  if (peek_lifetime()) {
    Node p(NodeKind::LifetimeParam);
    p.children = std::move(attrs.children);
    FM_PUSH(p, parse_lifetime());
    if (eat_punct(p, ":")) {
      while (peek_lifetime()) {
        FM_PUSH(p, parse_lifetime());
        if (!eat_punct(p, "+")) break;
      }
    }
    return p;
  }
  if (peek(Keyword::Const)) {
    Node p(NodeKind::ConstParam);
    p.children = std::move(attrs.children);
    take_into(p);
    FM_CHECK(expect_ident(p));
    FM_CHECK(expect_punct(p, ":"));
    FM_PUSH(p, parse_type());
    if (eat_punct(p, "=")) FM_PUSH(p, parse_const_arg());
    return p;
  }
  Node p(NodeKind::TypeParam);
  p.children = std::move(attrs.children);
  FM_CHECK(expect_ident(p));
  if (eat_punct(p, ":")) {
    if (!peek_punct(",") && !peek_punct(">") && !peek_punct("=")) FM_CHECK(parse_bounds(p, true));
  }
  if (eat_punct(p, "=")) FM_PUSH(p, parse_type());
  return p;
}

Result<Node> Parser::parse_where_clause() {
  Node w(NodeKind::WhereClause);
  if (!peek(Keyword::Where)) return w;
  take_into(w);
  for (;;) {
    if (at_end()) break;
    const TokenTree* t = peek();
    if (t->is_group(Delimiter::Brace) || t->is_punct(';') || t->is_punct('=')) break;
    FM_PUSH(w, parse_where_predicate());
    if (!peek_punct(",")) break;
    FM_CHECK(expect_punct(w, ","));
  }
  return w;
}

Result<Node> Parser::parse_where_predicate() {
  if (peek_lifetime()) {
    Node p(NodeKind::PredicateLifetime);
    FM_PUSH(p, parse_lifetime());
    FM_CHECK(expect_punct(p, ":"));
    while (peek_lifetime()) {
      FM_PUSH(p, parse_lifetime());
      if (!eat_punct(p, "+")) break;
    }
    return p;
  }
  Node p(NodeKind::PredicateType);
  if (peek(Keyword::For)) FM_PUSH(p, parse_bound_lifetimes());
  FM_PUSH(p, parse_type());
  FM_CHECK(expect_punct(p, ":"));
  const TokenTree* t = peek();
  if (t && !t->is_punct(',') && !t->is_group(Delimiter::Brace) && !t->is_punct(';')) FM_CHECK(parse_bounds(p, true));
  return p;
}

}  // namespace fastmoor::syntax
