// The parser's cursor, its error handling and the whole-stream entry points.
#include "syntax/parser.h"

namespace fastmoor::syntax {

bool is_edition_keyword(std::string_view ident) { return ident == "async" || ident == "await" || ident == "dyn"; }

bool is_reserved(std::string_view ident) { return ident != "try" && !is_edition_keyword(ident) && is_keyword(ident); }

Parser::Parser(const TokenStream& tokens, SpanId end_span, ParseState& state)
    : tokens_(&tokens), end_span_(end_span), state_(&state) {}

Parser::DepthGuard::DepthGuard(Parser& p) : p_(p), ok_(true) {
  int depth = ++p_.state_->depth;
  if (depth > p_.state_->max_depth) p_.state_->max_depth = depth;
  if (depth > kMaxDepth) {
    ok_ = false;
    p_.fail_here("nesting too deep: recursion limit reached");
  }
}

bool Parser::enter_chain() {
  if (++state_->chain <= kMaxChain) return true;
  fail_here("nesting too deep: recursion limit reached");
  return false;
}

bool Parser::peek_ident(std::string_view s, std::size_t k) const {
  const TokenTree* t = peek(k);
  return t && t->is_ident(s);
}

bool Parser::peek_plain_ident(std::size_t k) const {
  const TokenTree* t = peek(k);
  return t && t->is_ident() && !is_reserved(t->text);
}

bool Parser::peek_punct(std::string_view op, std::size_t k) const {
  for (std::size_t i = 0; i < op.size(); ++i) {
    const TokenTree* t = peek(k + i);
    if (!t || !t->is_punct(op[i])) return false;
    if (i + 1 < op.size() && t->spacing != Spacing::Joint) return false;
  }
  return true;
}

bool Parser::is_lifetime_fragment(const TokenTree& t) {
  // A fragment forwarded through several macros may arrive wrapped more than once.
  const TokenTree* g = &t;
  while (g->is_group(Delimiter::None) && g->stream.size() == 1) g = &g->stream[0];
  if (!g->is_group(Delimiter::None) || g->stream.size() != 2) return false;
  const TokenStream& s = g->stream;
  return s[0].is_punct('\'') && s[0].spacing == Spacing::Joint && s[1].is_ident();
}

bool Parser::peek_lifetime(std::size_t k) const {
  const TokenTree* t = peek(k);
  if (!t) return false;
  if (t->is_group(Delimiter::None)) return is_lifetime_fragment(*t);
  const TokenTree* n = peek(k + 1);
  return t->is_punct('\'') && t->spacing == Spacing::Joint && n && n->is_ident();
}

std::size_t Parser::lifetime_width(std::size_t k) const { return peek_group(Delimiter::None, k) ? 1 : 2; }

bool Parser::peek_group(Delimiter d, std::size_t k) const {
  const TokenTree* t = peek(k);
  return t && t->is_group(d);
}

Node Parser::take() { return Node((*tokens_)[pos_++]); }

bool Parser::expect_punct(Node& into, std::string_view op) {
  if (failed()) return false;
  if (!peek_punct(op)) return fail_expected(op);
  for (std::size_t i = 0; i < op.size(); ++i) take_into(into);
  return true;
}

bool Parser::eat_punct(Node& into, std::string_view op) {
  if (failed() || !peek_punct(op)) return false;
  for (std::size_t i = 0; i < op.size(); ++i) take_into(into);
  return true;
}

bool Parser::expect_keyword(Node& into, std::string_view kw) {
  if (failed()) return false;
  if (!peek_ident(kw)) return fail_expected(kw);
  take_into(into);
  return true;
}

bool Parser::eat_keyword(Node& into, std::string_view kw) {
  if (failed() || !peek_ident(kw)) return false;
  take_into(into);
  return true;
}

bool Parser::expect_ident(Node& into) {
  if (failed()) return false;
  const TokenTree* t = peek();
  if (t && t->is_ident()) {
    // `_` is no identifier either (callers that accept it test for it first).
    if (is_reserved(t->text) || std::string_view(t->text) == "_")
      return fail(t->span, "expected identifier, found keyword `" + t->text + "`");
    take_into(into);
    return true;
  }
  return fail_here("expected identifier");
}

bool Parser::fail(SpanId start, SpanId end, std::string message) {
  if (!state_->error) state_->error = SyntaxError{std::move(message), start, end};
  return false;
}

bool Parser::fail_here(const std::string& message) {
  const TokenTree* t = peek();
  if (!t) return fail(end_span_, "unexpected end of input, " + message);
  SpanId s = t->kind == TokenKind::Group ? t->open_span : t->span;
  return fail(s, message);
}

bool Parser::fail_expected(std::string_view what) { return fail_here("expected `" + std::string(what) + "`"); }

bool Parser::expect_end() {
  if (failed()) return false;
  if (const TokenTree* t = peek()) return fail(t->kind == TokenKind::Group ? t->open_span : t->span, "unexpected token");
  return true;
}

namespace {

template <typename F>
Result<Node> parse_all(const TokenStream& tokens, SpanId end_span, F production) {
  ParseState state;
  Parser p(tokens, end_span, state);
  Node n = production(p);
  if (!p.failed()) p.expect_end();
  if (state.error) return std::move(*state.error);
  return n;
}

}  // namespace

Result<Node> parse_derive_input(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) { return p.parse_derive_input(); });
}

Result<Node> parse_item_impl(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) {
    Node head(NodeKind::ItemImpl);
    p.parse_outer_attrs(head);
    return p.parse_item_impl(std::move(head));
  });
}

Result<Node> parse_item(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) { return p.parse_item(); });
}

Result<Node> parse_type(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) { return p.parse_type(); });
}

Result<Node> parse_generics(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) { return p.parse_generics(); });
}

Result<Node> parse_where_predicate(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) { return p.parse_where_predicate(); });
}

Result<Node> parse_expr(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) { return p.parse_expr(); });
}

Result<Node> parse_pat(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) { return p.parse_pat(); });
}

Result<Node> parse_block_contents(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) {
    Node block(NodeKind::Block);
    p.parse_inner_attrs(block);
    while (!p.at_end() && !p.failed()) block.children.push_back(p.parse_stmt());
    return block;
  });
}

Result<Node> parse_file(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) {
    Node body(NodeKind::ModBody);
    p.parse_inner_attrs(body);
    while (!p.at_end() && !p.failed()) body.children.push_back(p.parse_item());
    return body;
  });
}

}  // namespace fastmoor::syntax
