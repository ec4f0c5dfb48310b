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
  while (probe.peek_punct('#', k) && probe.peek_group(Delimiter::Bracket, k + 1)) k += 2;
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
    for (std::size_t i = last->children.size(); i-- > 0;)
      if (!last->children[i].empty()) {
        next = &last->children[i];
        break;
      }
    if (!next) return false;
    last = next;
  }
}

}  // namespace

bool Parser::parse_block(Node& out) {
  const TokenTree* t = peek();
  if (t && t->is_group(Delimiter::Brace)) {
    if (!parse_block_group(out, *t)) return false;
    bump();
    return true;
  }
  // A `$b:block` fragment: an invisible group around the block, kept as a Block
  // with the invisible delimiter whose only child is the real block.
  if (t && t->is_group(Delimiter::None) && t->stream.size() == 1 && t->stream[0].is_group(Delimiter::Brace)) {
    set_group_node(out, NodeKind::Block, *t);
    if (!parse_block_group(add_child(out), t->stream[0])) return false;
    bump();
    return true;
  }
  return fail_expected("{");
}

bool Parser::parse_block_group(Node& b, const TokenTree& group) {
  if (!enter()) return false;
  set_group_node(b, NodeKind::Block, group);
  Parser in = sub(group);
  bool ok = in.read_inner_attrs(b);
  while (ok && !in.at_end()) ok = in.parse_stmt(add_child(b));
  leave();
  return ok;
}

bool Parser::peek_macro_call() const {
  std::size_t k = 0;
  if (peek_punct("::")) k = 2;
  for (;;) {
    const TokenTree* t = peek(k);
    if (!t || !t->is_ident()) return false;
    constexpr KeywordSet kMacroPathKeywords = kKeywordSet<Keyword::SelfValue, Keyword::Super, Keyword::Crate>;
    if (is_reserved(t->keyword) && !keyword_in(t->keyword, kMacroPathKeywords)) return false;
    ++k;
    if (peek_punct("::", k) && peek(k + 2) && peek(k + 2)->is_ident()) {
      k += 2;
      continue;
    }
    break;
  }
  if (!peek_lone('!', '=', k)) return false;
  const TokenTree* g = peek(k + 1);
  return g && g->is_group() && g->delimiter != Delimiter::None;
}

bool Parser::parse_stmt(Node& out) {
  const TokenTree* t = peek();
  if (t && t->is_punct(';')) {
    out.kind = NodeKind::StmtEmpty;
    take_into(out);
    return true;
  }
  if (t && t->is_group(Delimiter::None) && !is_vis_fragment(*t) && stmt_group_holds_stmt(t->stream, *state_))
    return parse_stmt_group(out, *t);
  out.kind = NodeKind::StmtExpr;
  out.children.reserve(2);
  if (!read_outer_attrs(out)) return false;
  if (peek(Keyword::Let)) return parse_local(out);
  // `$vis fn f() {}`: a visibility fragment starts an item.
  if (peek_item_start() || (peek() && is_vis_fragment(*peek()))) {
    // The item takes the attributes read so far, inside a StmtItem.
    wrap_node(out, NodeKind::StmtItem);
    return parse_item_rest(out.children[0]);
  }
  if (peek_macro_call()) return parse_stmt_macro(out);
  if (!parse_expr(add_child(out), ExprContext{false, true, false})) return false;
  bool block_like = is_block_like_expr(out.children.back());
  // A block-like expression needs no `;`, nor does the block's tail expression.
  if (!eat_punct(out, ';') && !block_like && !at_end()) return fail_expected(";");
  return true;
}

bool Parser::parse_stmt_macro(Node& attrs) {
  Node& mac = add_child(attrs);
  if (!parse_path(add_child(mac), PathStyle::Mod) || !parse_macro_invocation(mac)) return false;
  bool braced = mac.children.back().token.delimiter == Delimiter::Brace;
  // `m! { }` is a statement of its own unless `.` or `?` continues it; `m!(..)` is
  // one when `;` or the end of the block follows, and an expression otherwise.
  if ((braced && !peek_punct('.') && !peek_punct('?')) || peek_punct(';') || at_end()) {
    attrs.kind = NodeKind::StmtMacro;
    eat_punct(attrs, ';');
    return true;
  }
  wrap_node(mac, NodeKind::ExprMacro);
  if (!parse_expr_postfix(mac, false) || !parse_expr_binary(mac, ExprContext{}, Prec::Assign, Prec::Postfix))
    return false;
  if (!eat_punct(attrs, ';') && !at_end()) return fail_expected(";");
  return true;
}

bool Parser::parse_local(Node& local) {
  local.kind = NodeKind::StmtLocal;
  local.children.reserve(local.children.size() + 7);
  take_into(local);  // `let`
  if (!parse_pat_no_alt(add_child(local))) return false;
  if (peek_lone(':', ':')) {
    take_into(local);
    if (!parse_type(add_child(local))) return false;
  }
  if (peek_lone('=', '=') && !peek_punct("=>")) {
    take_into(local);
    if (!parse_expr(add_child(local))) return false;
    if (peek(Keyword::Else)) {
      // `let x = S {} else { .. }` would read as `let x = S {} else {}`: rustc refuses it.
      if (stmt_ends_with_brace(local.children.back())) return fail(Diag::BraceBeforeLetElse);
      Node& otherwise = add_child(local);
      otherwise.kind = NodeKind::LocalElse;
      take_into(otherwise);
      if (!parse_block(add_child(otherwise))) return false;
    }
  }
  // Inside a `$s:stmt` fragment the statement comes without its `;`.
  if (!eat_punct(local, ';') && !(fragment_ && at_end())) return fail_expected(";");
  return true;
}

bool Parser::parse_stmt_group(Node& out, const TokenTree& group) {
  if (!enter()) return false;
  Parser in = sub(group);
  in.fragment_ = true;
  set_group_node(out, NodeKind::StmtGroup, group);
  Node& inner = add_child(out);
  bool ok = in.parse_stmt(inner) && in.expect_done();
  leave();
  if (!ok) return false;
  bump();
  // An item fragment is an item statement around the item's own group.
  if (inner.kind == NodeKind::StmtItem) {
    set_group_node(inner, NodeKind::ItemGroup, group);
    set_plain_node(out, NodeKind::StmtItem);
  }
  return true;
}

}  // namespace fastmoor::syntax
