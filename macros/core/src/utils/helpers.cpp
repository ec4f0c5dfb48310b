/*
 * Finds, edits and rebuilds parts of syntax nodes for the generators. The lookups scan direct
 * children only and return pointers into the node's own child array, so a later insertion or
 * removal there can leave them dangling. Respanning works on tokens rather than on the tree: the
 * type is printed, its tokens get the new span, and `parse_into` builds a fresh node from them.
 */
#include "utils/helpers.h"

#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/print.h"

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

// The cast only gives back the mutability that the argument came with.
Node* type_child(Node& n) { return const_cast<Node*>(type_child(static_cast<const Node&>(n))); }

const Node* word_child(const Node& n, const char* word) {
  for (const Node& c : n.children)
    if (c.is_ident(word)) return &c;
  return nullptr;
}

const Node* after_word(const Node& n, const char* word) {
  // Comparing `i + 1` keeps an empty list from wrapping `size() - 1` around; a word that is the
  // last child gives null.
  for (std::size_t i = 0; i + 1 < n.children.size(); ++i)
    if (n.children[i].is_ident(word)) return &n.children[i + 1];
  return nullptr;
}

Node* after_word(Node& n, const char* word) {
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
  // `pub(super)` already has a restriction and a private item has no `pub`, so both reach the
  // final return, which copies `vis` with its wrapping group.
  if (const Node* pub = word_child(*inner, "pub"); pub && !inner->child(NodeKind::VisRestriction)) {
    SpanId s = pub->token.span;
    Node out(NodeKind::Visibility);
    add_child(out).token = make_ident("pub", s);
    // This reference points into `out`'s children, so `out` must gain no further child while it is
    // in use.
    Node& restriction = add_child(out);
    restriction.kind = NodeKind::VisRestriction;
    restriction.group = true;
    restriction.token.kind = TokenKind::Group;
    restriction.token.delimiter = Delimiter::Parenthesis;
    restriction.token.set_span(s);
    add_child(restriction).token = make_ident("crate", s);
    return out;
  }
  return vis;
}

bool set_error(syntax::SyntaxError& err, SpanId start, SpanId end, syntax::Diag d, const char* a, const char* b) {
  // `b` counts only when `a` is given.
  if (!a)
    err = syntax::error_spanning(start, end, d);
  else if (!b)
    err = syntax::error_spanning(start, end, d, {a});
  else
    err = syntax::error_spanning(start, end, d, {a, b});
  return false;
}

bool set_error_over(syntax::SyntaxError& err, const Node& n, syntax::Diag d, const char* a) {
  return set_error(err, n.first_span(), n.last_span(), d, a);
}

void remove_children(Array<Node>& c, std::size_t at, std::size_t count) {
  c.erase(c.begin() + at, c.begin() + at + count);
}

void respan_in_place(TokenStream& tokens, SpanId span) {
  for (TokenTree& t : tokens) t.set_span(span);
}

bool parse_into(const TokenStream& tokens, bool (syntax::Parser::*production)(Node&), Node& out) {
  syntax::ParseState state;
  syntax::Parser p(tokens, syntax::kCallSite, state);
  // The second test rejects leftovers: `u8 u8` parses as a type but stops before the end. `out`
  // may have been written even when the result is false.
  return (p.*production)(out) && p.at_end();
}

bool parse_type_into(const TokenStream& tokens, Node& out) { return parse_into(tokens, &syntax::Parser::parse_type, out); }

Node respan_type(const Node& type, SpanId span) {
  TokenStream tokens;
  print(type, tokens);
  respan_in_place(tokens, span);
  Node out;
  if (!parse_type_into(tokens, out)) internal_error("internal error: respanned type does not parse");
  return out;
}

}  // namespace fastmoor::utils
