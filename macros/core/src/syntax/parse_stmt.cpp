// Blocks and statements: `let`, items, macro statements and expression statements.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

// Whether an invisible group's tokens start a `let` statement or an item, which a
// `$s:stmt` or `$i:item` fragment holds; anything else is an expression.
bool stmt_group_holds_stmt(const TokenStream& s, ParseState& state) {
  if (s.empty()) return false;
  Parser probe(s, kCallSite, state);
  std::size_t k = 0;
  while (probe.peek_punct("#", k) && probe.peek_group(Delimiter::Bracket, k + 1)) k += 2;
  if (probe.peek(Keyword::Let, k)) return true;
  probe.reset(k);
  return probe.peek_item_start();
}

// Whether the last token a node prints is a `}`.
bool stmt_ends_with_brace(const Node& n) {
  const Node* last = &n;
  for (;;) {
    if (last->is_token()) return last->token.is_group(Delimiter::Brace);
    if (last->group) return last->token.delimiter == Delimiter::Brace;
    const Node* next = nullptr;
    for (auto it = last->children.rbegin(); it != last->children.rend(); ++it)
      if (!it->empty()) {
        next = &*it;
        break;
      }
    if (!next) return false;
    last = next;
  }
}

}  // namespace

Result<Node> Parser::parse_block() {
  const TokenTree* t = peek();
  if (t && t->is_group(Delimiter::Brace)) {
    FM_TRY(Node&& b, parse_block_group(*t));
    bump();
    return std::move(b);
  }
  // A `$b:block` fragment: an invisible group around the block, kept as a Block
  // with the invisible delimiter whose only child is the real block.
  if (t && t->is_group(Delimiter::None) && t->stream.size() == 1 && t->stream[0].is_group(Delimiter::Brace)) {
    Node outer = group_node(NodeKind::Block, *t);
    FM_PUSH(outer, parse_block_group(t->stream[0]));
    bump();
    return outer;
  }
  return error_expected("{");
}

Result<Node> Parser::parse_block_group(const TokenTree& group) {
  DepthGuard guard(*this);
  Node b = group_node(NodeKind::Block, group);
  if (!guard.ok()) return guard.error();
  Parser in = sub(group);
  FM_CHECK(in.parse_inner_attrs(b));
  while (!in.at_end()) FM_PUSH(b, in.parse_stmt());
  return b;
}

bool Parser::peek_macro_call() const {
  std::size_t k = 0;
  if (peek_punct("::")) k = 2;
  for (;;) {
    const TokenTree* t = peek(k);
    if (!t || !t->is_ident()) return false;
    if (is_reserved(t->keyword) && !t->is(Keyword::SelfValue) && !t->is(Keyword::Super) && !t->is(Keyword::Crate)) return false;
    ++k;
    if (peek_punct("::", k) && peek(k + 2) && peek(k + 2)->is_ident()) {
      k += 2;
      continue;
    }
    break;
  }
  if (!peek_punct("!", k) || peek_punct("!=", k)) return false;
  const TokenTree* g = peek(k + 1);
  return g && g->is_group() && g->delimiter != Delimiter::None;
}

Result<Node> Parser::parse_stmt() {
  const TokenTree* t = peek();
  if (t && t->is_punct(';')) {
    Node empty(NodeKind::StmtEmpty);
    take_into(empty);
    return empty;
  }
  if (t && t->is_group(Delimiter::None) && !is_vis_fragment(*t) && stmt_group_holds_stmt(t->stream, *state_))
    return parse_stmt_group(*t);
  Node head(NodeKind::StmtExpr);
  head.children.reserve(2);
  FM_CHECK(parse_outer_attrs(head));
  if (peek(Keyword::Let)) return parse_local(std::move(head));
  // `$vis fn f() {}`: a visibility fragment starts an item.
  if (peek_item_start() || (peek() && is_vis_fragment(*peek()))) {
    Node item(NodeKind::StmtItem);
    FM_PUSH(item, parse_item_rest(std::move(head)));
    return item;
  }
  if (peek_macro_call()) return parse_stmt_macro(std::move(head));
  FM_TRY(Node&& e, parse_expr(ExprContext{false, true, false}));
  bool block_like = is_block_like_expr(e);
  head.children.push_back(std::move(e));
  // A block-like expression needs no `;`, nor does the block's tail expression.
  if (!eat_punct(head, ";") && !block_like && !at_end()) return error_expected(";");
  return head;
}

Result<Node> Parser::parse_stmt_macro(Node attrs) {
  FM_TRY(Node&& mac_path, parse_path(PathStyle::Mod));
  FM_TRY(Node&& mac, parse_macro_invocation(std::move(mac_path)));
  bool braced = mac.children.back().token.delimiter == Delimiter::Brace;
  // `m! { }` is a statement of its own unless `.` or `?` continues it; `m!(..)` is
  // one when `;` or the end of the block follows, and an expression otherwise.
  if ((braced && !peek_punct(".") && !peek_punct("?")) || peek_punct(";") || at_end()) {
    attrs.kind = NodeKind::StmtMacro;
    attrs.children.push_back(std::move(mac));
    eat_punct(attrs, ";");
    return attrs;
  }
  Node e(NodeKind::ExprMacro);
  e.children.push_back(std::move(mac));
  FM_TRY(e, parse_expr_postfix(std::move(e), false));
  FM_TRY(e, parse_expr_binary(ExprContext{}, Prec::Assign, std::move(e), Prec::Postfix));
  attrs.children.push_back(std::move(e));
  if (!eat_punct(attrs, ";") && !at_end()) return error_expected(";");
  return attrs;
}

Result<Node> Parser::parse_local(Node attrs) {
  Node local = std::move(attrs);
  local.kind = NodeKind::StmtLocal;
  local.children.reserve(local.children.size() + 7);
  take_into(local);  // `let`
  FM_PUSH(local, parse_pat_no_alt());
  if (peek_punct(":") && !peek_punct("::")) {
    take_into(local);
    FM_PUSH(local, parse_type());
  }
  if (peek_punct("=") && !peek_punct("==") && !peek_punct("=>")) {
    take_into(local);
    FM_PUSH(local, parse_expr());
    if (peek(Keyword::Else)) {
      // `let x = S {} else { .. }` would read as `let x = S {} else {}`: rustc refuses it.
      if (stmt_ends_with_brace(local.children.back())) {
        return error_here(Diag::BraceBeforeLetElse);
      }
      Node otherwise(NodeKind::LocalElse);
      take_into(otherwise);
      FM_PUSH(otherwise, parse_block());
      local.children.push_back(std::move(otherwise));
    }
  }
  // Inside a `$s:stmt` fragment the statement comes without its `;`.
  if (!eat_punct(local, ";") && !(fragment_ && at_end())) return error_expected(";");
  return local;
}

Result<Node> Parser::parse_stmt_group(const TokenTree& group) {
  DepthGuard guard(*this);
  if (!guard.ok()) return guard.error();
  Parser in = sub(group);
  in.fragment_ = true;
  FM_TRY(Node&& inner, in.parse_stmt());
  FM_CHECK(in.expect_end());
  bump();
  // An item fragment is an item statement around the item's own group.
  if (inner.kind == NodeKind::StmtItem) {
    Node item = group_node(NodeKind::ItemGroup, group);
    item.children.push_back(std::move(inner.children[0]));
    Node stmt(NodeKind::StmtItem);
    stmt.children.push_back(std::move(item));
    return stmt;
  }
  Node g = group_node(NodeKind::StmtGroup, group);
  g.children.push_back(std::move(inner));
  return g;
}

}  // namespace fastmoor::syntax
