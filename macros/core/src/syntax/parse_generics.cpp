// Generic parameter lists and where clauses.
#include "syntax/parser.h"

namespace fastmoor::syntax {

// Without a `<` this succeeds and takes no tokens, so callers such as parse_signature add the
// child unconditionally and its position stays fixed.
bool Parser::parse_generics(Node& g) {
  g.kind = NodeKind::Generics;
  if (!peek_punct('<')) return true;
  take_into(g);
  while (!peek_punct('>')) {
    if (!parse_generic_param(add_child(g))) return false;
    // In `<T,>` the comma is taken below and the loop condition then meets `>`, so a trailing
    // comma passes.
    if (peek_punct('>')) break;
    if (!expect(g, ',')) return false;
  }
  return expect(g, '>');
}

bool Parser::parse_generic_param(Node& p) {
  // The attributes go first into the node, whose kind the parameter decides.
  if (!read_outer_attrs(p)) return false;
  if (peek_lifetime()) {
    p.kind = NodeKind::LifetimeParam;
    if (!parse_lifetime(add_child(p))) return false;
    return !eat_punct(p, ':') || parse_lifetime_bounds(p);
  }
  if (peek(Keyword::Const)) {
    p.kind = NodeKind::ConstParam;
    take_into(p);
    if (!expect_ident(p) || !expect(p, ':') || !parse_type(add_child(p))) return false;
    return !eat_punct(p, '=') || parse_const_arg(add_child(p));
  }
  p.kind = NodeKind::TypeParam;
  if (!expect_ident(p)) return false;
  // Bounds may be empty: in `T: = u8` the colon is kept and the default is still read.
  if (eat_punct(p, ':') && !peek_punct_in(",>=") && !parse_bounds(p, true))
    return false;
  return !eat_punct(p, '=') || parse_type(add_child(p));
}

bool Parser::parse_where_clause(Node& w) {
  w.kind = NodeKind::WhereClause;
  // parse_derive_input tests this node for emptiness and may reuse it for tuple fields, so add
  // nothing before `where` is seen.
  if (!peek(Keyword::Where)) return true;
  take_into(w);
  for (;;) {
    if (at_end()) break;
    // Checked before each predicate, so both `where {` and `where T: Copy, {` end cleanly, with
    // the brace left for the caller.
    if (peek_group(Delimiter::Brace) || peek_punct_in(";=")) break;
    if (!parse_where_predicate(add_child(w))) return false;
    if (!peek_punct(',')) break;
    take_into(w);
  }
  return true;
}

bool Parser::parse_where_predicate(Node& p) {
  if (peek_lifetime()) {
    p.kind = NodeKind::PredicateLifetime;
    if (!parse_lifetime(add_child(p)) || !expect(p, ':')) return false;
    return parse_lifetime_bounds(p);
  }
  p.kind = NodeKind::PredicateType;
  if (peek(Keyword::For) && !parse_bound_lifetimes(add_child(p))) return false;
  if (!parse_type(add_child(p)) || !expect(p, ':')) return false;
  if (!at_end() && !peek_punct_in(",;") && !peek_group(Delimiter::Brace)) return parse_bounds(p, true);
  return true;
}

}  // namespace fastmoor::syntax
