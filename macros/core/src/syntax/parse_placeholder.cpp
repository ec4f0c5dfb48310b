// Interim productions: expressions, patterns, statements and the rarer items are
// kept as verbatim tokens up to their terminator.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

// Reads these productions by copying tokens into a node instead of building a full tree.
// Expressions and patterns run up to a terminator that stays unread for the caller, while an item
// includes its closing `;` or brace group. A delimited group counts as one token, so a comma
// inside parentheses does not end anything.
void take_until(Parser& p, Node& into, bool stop_at_colon) {
  while (!p.at_end()) {
    const TokenTree* t = p.peek();
    if (t->is_punct(',') || t->is_punct(';')) break;
    if (p.peek_punct("=>")) break;
    if (stop_at_colon && t->is_punct(':') && !p.peek_punct("::")) break;
    into.children.push_back(p.take());
  }
}

}  // namespace

Node Parser::parse_expr(ExprContext) {
  Node e(NodeKind::ExprVerbatim);
  take_until(*this, e, false);
  // Only expressions insist on at least one token; `parse_pat` returns an empty node without an
  // error.
  if (e.children.empty()) fail_here("expected an expression");
  return e;
}

Node Parser::parse_const_arg() {
  Node e(NodeKind::ExprVerbatim);
  // `-1` is two tokens, whereas `3` or `{ N }` is one, so the sign is taken before the single
  // token that must follow.
  if (peek_punct("-")) e.children.push_back(take());
  if (at_end()) {
    fail_here("expected an expression");
    return e;
  }
  e.children.push_back(take());
  return e;
}

Node Parser::parse_pat() {
  Node p(NodeKind::PatIdent);
  take_until(*this, p, true);
  return p;
}

Node Parser::parse_pat_no_alt() { return parse_pat(); }
Node Parser::parse_pat_param() { return parse_pat(); }

Node Parser::parse_block() {
  if (!peek_group(Delimiter::Brace)) {
    fail_expected("{");
    return Node(NodeKind::Block);
  }
  Node b = parse_block_group(*peek());
  // `parse_block_group` reads the group in place, so the cursor has to be moved past it here.
  ++pos_;
  return b;
}

Node Parser::parse_block_group(const TokenTree& group) {
  Node b = group_node(NodeKind::Block, group);
  for (const TokenTree& t : group.stream) b.children.push_back(token_node(t));
  return b;
}

Node Parser::parse_stmt() { return take(); }
Node Parser::parse_local(Node attrs) { return attrs; }

Node Parser::parse_item() {
  Node item(NodeKind::ItemVerbatim);
  parse_outer_attrs(item);
  if (peek_ident("impl") || (peek_ident("unsafe") && peek_ident("impl", 1)))
    return parse_item_impl(std::move(item));
  while (!at_end()) {
    // Tested before `take()` moves the cursor, so that the `;` or the body still becomes part of
    // the item.
    bool end = peek()->is_group(Delimiter::Brace) || peek()->is_punct(';');
    item.children.push_back(take());
    if (end) break;
  }
  return item;
}

Node Parser::parse_trait_item() { return take(); }
Node Parser::parse_foreign_item() { return take(); }
Node Parser::parse_use_tree() { return take(); }

}  // namespace fastmoor::syntax
