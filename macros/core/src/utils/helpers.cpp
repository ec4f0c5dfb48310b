#include "utils/helpers.h"

#include "syntax/error.h"
#include "syntax/parser.h"

namespace fastmoor::utils {

using namespace syntax;

const Node& need(const Node* part) {
  if (!part) unreachable();
  return *part;
}

Node& need(Node* part) {
  if (!part) unreachable();
  return *part;
}

const Node* type_child(const Node& n) {
  for (const Node& c : n.children)
    if (is_type_kind(c.kind)) return &c;
  return nullptr;
}

Node* type_child(Node& n) { return const_cast<Node*>(type_child(static_cast<const Node&>(n))); }

const Node* word_child(const Node& n, std::string_view word) {
  for (const Node& c : n.children)
    if (c.is_ident(word)) return &c;
  return nullptr;
}

const Node* after_word(const Node& n, std::string_view word) {
  for (std::size_t i = 0; i + 1 < n.children.size(); ++i)
    if (n.children[i].is_ident(word)) return &n.children[i + 1];
  return nullptr;
}

Node* after_word(Node& n, std::string_view word) {
  return const_cast<Node*>(after_word(static_cast<const Node&>(n), word));
}

const Node* ident_child(const Node& n) {
  for (const Node& c : n.children)
    if (c.is_token() && c.token.is_ident()) return &c;
  return nullptr;
}

const Node* group_child(const Node& n) {
  for (const Node& c : n.children)
    if (c.is_token() && c.token.is_group()) return &c;
  return nullptr;
}

Node* group_child(Node& n) { return const_cast<Node*>(group_child(static_cast<const Node&>(n))); }

Node determine_visibility(const Node& vis) {
  // A `$vis` fragment wraps the visibility in an invisible group.
  if (vis.kind != NodeKind::Visibility) unreachable();
  const Node* inner = &vis;
  if (const Node* group = vis.child(NodeKind::Visibility)) inner = group;
  if (const Node* pub = word_child(*inner, "pub"); pub && !inner->child(NodeKind::VisRestriction)) {
    SpanId s = pub->token.span;
    Node out(NodeKind::Visibility);
    out.children.push_back(token_node(make_ident("pub", s)));
    Node restriction(NodeKind::VisRestriction);
    restriction.group = true;
    restriction.token.kind = TokenKind::Group;
    restriction.token.delimiter = Delimiter::Parenthesis;
    restriction.token.set_span(s);
    restriction.children.push_back(token_node(make_ident("crate", s)));
    out.children.push_back(std::move(restriction));
    return out;
  }
  return vis;
}

void respan_in_place(TokenStream& tokens, SpanId span) {
  for (TokenTree& t : tokens) t.set_span(span);
}

TokenStream respan_tokens(TokenStream tokens, SpanId span) {
  respan_in_place(tokens, span);
  return tokens;
}

Node respan_type(const Node& type, SpanId span) {
  TokenStream tokens = respan_tokens(to_tokens(type), span);
  auto reparsed = syntax::parse_type(tokens);
  if (!reparsed.ok()) internal_error("internal error: respanned type does not parse");
  return reparsed.take();
}

}  // namespace fastmoor::utils
