#include "syntax/node.h"

namespace fastmoor::syntax {

namespace {

// Every kind's name, in the order of the enum: one table of pointers instead
// of a switch with a return per kind.
constexpr const char* kNodeKindNames[] = {
#define FASTMOOR_KIND(name, category, slots) #name,
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
};

}  // namespace

std::string_view node_kind_name(NodeKind kind) {
  auto index = static_cast<std::size_t>(kind);
  return index < sizeof(kNodeKindNames) / sizeof(kNodeKindNames[0]) ? kNodeKindNames[index] : "?";
}

bool Node::is_ident(const char* s) const { return kind == NodeKind::Token && token.is_ident(s); }

Node* Node::child(NodeKind k) {
  for (Node& c : children)
    if (c.kind == k) return &c;
  return nullptr;
}

const Node* Node::child(NodeKind k) const {
  for (const Node& c : children)
    if (c.kind == k) return &c;
  return nullptr;
}

int Node::index_of(NodeKind k) const {
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i].kind == k) return static_cast<int>(i);
  return -1;
}

const Node* Node::first_ident() const {
  for (const Node& c : children)
    if (c.is_token() && c.token.is_ident()) return &c;
  return nullptr;
}

SpanId Node::first_span() const {
  if (kind == NodeKind::Token) return token.kind == TokenKind::Group ? token.open_span : token.span;
  if (group) return token.open_span;
  for (const Node& c : children)
    if (!c.empty()) return c.first_span();
  return kCallSite;
}

SpanId Node::last_span() const {
  if (kind == NodeKind::Token) return token.kind == TokenKind::Group ? token.close_span : token.span;
  if (group) return token.close_span;
  // By index: no reverse iterators instantiated for this one loop.
  for (std::size_t i = children.size(); i-- > 0;)
    if (!children[i].empty()) return children[i].last_span();
  return kCallSite;
}

Node token_node(TokenTree t) {
  Node n;
  n.token = FM_MOVE(t);
  return n;
}

void set_group_node(Node& n, NodeKind k, const TokenTree& like) {
  n.kind = k;
  // Room for the elements and separators of a list, which most groups are: one
  // allocation where growing one child at a time would take several.
  std::size_t separators = 0;
  for (const TokenTree& t : like.stream)
    if (t.kind == TokenKind::Punct && (t.text[0] == ',' || t.text[0] == ';')) ++separators;
  std::size_t room = 2 * separators + 1;
  if (!like.stream.empty()) n.children.reserve(like.stream.size() < room ? like.stream.size() : room);
  n.group = true;
  n.token.kind = TokenKind::Group;
  n.token.delimiter = like.delimiter;
  n.token.span = like.span;
  n.token.open_span = like.open_span;
  n.token.close_span = like.close_span;
}

Node group_node(NodeKind k, const TokenTree& like) {
  Node n;
  set_group_node(n, k, like);
  return n;
}

void print(const Node& n, TokenStream& out) {
  if (n.kind == NodeKind::Token) {
    out.push_back(n.token);
    return;
  }
  if (n.group) {
    // Built in place: printing the children touches only its own stream.
    TokenTree& g = out.emplace_back();
    g.kind = TokenKind::Group;
    g.delimiter = n.token.delimiter;
    g.span = n.token.span;
    g.open_span = n.token.open_span;
    g.close_span = n.token.close_span;
    for (const Node& c : n.children) print(c, g.stream);
    return;
  }
  for (const Node& c : n.children) print(c, out);
}

TokenStream to_tokens(const Node& n) {
  TokenStream out;
  print(n, out);
  return out;
}

}  // namespace fastmoor::syntax
