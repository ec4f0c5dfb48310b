// The parser's cursor, its error handling and the whole-stream entry points.
#include "syntax/parser.h"

namespace fastmoor::syntax {

bool is_reserved(std::string_view ident) { return is_reserved(keyword_of(ident)); }

Parser::Parser(const TokenStream& tokens, SpanId end_span, ParseState& state)
    : tokens_(&tokens), end_span_(end_span), state_(&state) {}

Parser::DepthGuard::DepthGuard(Parser& p) : p_(p), ok_(true) {
  int depth = ++p_.state_->depth;
  if (depth > p_.state_->max_depth) p_.state_->max_depth = depth;
  if (depth > kMaxDepth) ok_ = false;
}

Status Parser::enter_chain() {
  if (++state_->chain <= kMaxChain) return std::nullopt;
  return error_here(Diag::RecursionLimit);
}

bool Parser::peek_ident(std::string_view s, std::size_t k) const {
  const TokenTree* t = peek(k);
  return t && t->is_ident(s);
}

bool Parser::peek(Keyword kw, std::size_t k) const {
  const TokenTree* t = peek(k);
  return t && t->is(kw);
}

bool Parser::peek_plain_ident(std::size_t k) const {
  const TokenTree* t = peek(k);
  return t && t->is_ident() && !is_reserved(t->keyword);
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

Status Parser::expect_punct(Node& into, std::string_view op) {
  if (!peek_punct(op)) return error_expected(op);
  for (std::size_t i = 0; i < op.size(); ++i) take_into(into);
  return std::nullopt;
}

bool Parser::eat_punct(Node& into, std::string_view op) {
  if (!peek_punct(op)) return false;
  for (std::size_t i = 0; i < op.size(); ++i) take_into(into);
  return true;
}

Status Parser::expect_keyword(Node& into, Keyword kw) {
  if (!peek(kw)) return error_expected(keyword_text(kw));
  take_into(into);
  return std::nullopt;
}

bool Parser::eat_keyword(Node& into, Keyword kw) {
  if (!peek(kw)) return false;
  take_into(into);
  return true;
}

Status Parser::expect_ident(Node& into) {
  // `_` is no identifier either (callers that accept it test for it first).
  FM_TRY(const TokenTree* t, expect_ident());
  into.children.emplace_back(*t);
  return std::nullopt;
}

SyntaxError Parser::error_here(Diag d, std::initializer_list<std::string_view> args) const {
  const TokenTree* t = peek();
  if (!t) return error_at(end_span_, Diag::UnexpectedEnd, {format_diag(d, args)});
  return error_at(t->kind == TokenKind::Group ? t->open_span : t->span, d, args);
}

Result<const TokenTree*> Parser::expect_punct(char op) {
  if (!peek_punct(std::string_view(&op, 1))) return error_here(Diag::Expected, {std::string_view(&op, 1)});
  return &(*tokens_)[pos_++];
}

Result<const TokenTree*> Parser::expect_ident() {
  const TokenTree* t = peek();
  if (t && t->is_ident()) {
    if (is_reserved(t->keyword) || t->is(Keyword::Underscore))
      return error_at(t->span, Diag::ExpectedIdentifierFoundKeyword, {t->text});
    return &(*tokens_)[pos_++];
  }
  return error_here(Diag::ExpectedIdentifier);
}

Result<const TokenTree*> Parser::expect_group(Delimiter d) {
  if (!peek_group(d)) {
    static constexpr std::string_view kOpen[] = {"(", "{", "[", ""};
    return error_here(Diag::Expected, {kOpen[static_cast<int>(d)]});
  }
  return &take_group();
}

Status Parser::expect_end() const {
  if (const TokenTree* t = peek()) return error_at(t->kind == TokenKind::Group ? t->open_span : t->span, Diag::UnexpectedToken);
  return std::nullopt;
}

namespace {

template <typename F>
Result<Node> parse_all(const TokenStream& tokens, SpanId end_span, F production) {
  ParseState state;
  Parser p(tokens, end_span, state);
  FM_TRY(Node&& n, production(p));
  FM_CHECK(p.expect_end());
  return std::move(n);
}

}  // namespace

Result<Node> parse_derive_input(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) { return p.parse_derive_input(); });
}

Result<Node> parse_item_impl(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) -> Result<Node> {
    Node head(NodeKind::ItemImpl);
    FM_CHECK(p.parse_outer_attrs(head));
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
  return parse_all(tokens, end_span, [](Parser& p) -> Result<Node> {
    Node block(NodeKind::Block);
    FM_CHECK(p.parse_inner_attrs(block));
    while (!p.at_end()) FM_PUSH(block, p.parse_stmt());
    return block;
  });
}

Result<Node> parse_file(const TokenStream& tokens, SpanId end_span) {
  return parse_all(tokens, end_span, [](Parser& p) -> Result<Node> {
    Node body(NodeKind::ModBody);
    FM_CHECK(p.parse_inner_attrs(body));
    while (!p.at_end()) FM_PUSH(body, p.parse_item());
    return body;
  });
}

}  // namespace fastmoor::syntax
