// Attributes, visibilities, macro invocations and ABI markers.
#include "syntax/parser.h"

namespace fastmoor::syntax {

bool Parser::peek_outer_attr() const {
  return peek_punct("#") && peek_group(Delimiter::Bracket, 1);
}

bool Parser::peek_inner_attr() const {
  return peek_punct("#") && peek_punct("!", 1) && peek_group(Delimiter::Bracket, 2);
}

Node Parser::parse_attribute(bool inner) {
  Node attr(NodeKind::Attribute);
  attr.children.reserve(3);
  if (!expect_punct(attr, "#")) return attr;
  if (inner && !expect_punct(attr, "!")) return attr;
  if (!peek_group(Delimiter::Bracket)) {
    fail_expected("[");
    return attr;
  }
  const TokenTree& group = *peek();
  Node content = group_node(NodeKind::AttrContent, group);
  Parser in = sub(group);
  in.parse_attr_meta(content);
  if (in.failed()) return attr;
  ++pos_;
  attr.children.push_back(std::move(content));
  return attr;
}

void Parser::parse_attr_meta(Node& content) {
  content.children.reserve(3);
  // `#[$m]` with a `$m:meta` fragment: an AttrContent node for the invisible
  // group, holding the path and arguments inside.
  if (peek_group(Delimiter::None) && peek(1) == nullptr) {
    const TokenTree& g = *peek();
    Node inner = group_node(NodeKind::AttrContent, g);
    Parser in = sub(g);
    in.parse_attr_meta(inner);
    if (failed()) return;
    ++pos_;
    content.children.push_back(std::move(inner));
    return;
  }
  // Attribute paths may use keywords as segments (`#[unsafe(no_mangle)]`).
  Node path(NodeKind::Path);
  eat_punct(path, "::");
  for (;;) {
    Node seg(NodeKind::PathSegment);
    if (peek() && peek()->is_ident()) {
      take_into(seg);
    } else {
      fail_here("expected identifier");
      return;
    }
    path.children.push_back(std::move(seg));
    if (!peek_punct("::")) break;
    expect_punct(path, "::");
  }
  content.children.push_back(std::move(path));
  if (peek() && peek()->is_group() && peek()->delimiter != Delimiter::None) {
    take_into(content);
  } else if (peek_punct("=")) {
    expect_punct(content, "=");
    content.children.push_back(parse_expr());
  }
  if (failed()) return;
  expect_end();
}

void Parser::parse_outer_attrs(Node& into) {
  while (!failed() && peek_outer_attr()) into.children.push_back(parse_attribute(false));
}

void Parser::parse_inner_attrs(Node& into) {
  while (!failed() && peek_inner_attr()) into.children.push_back(parse_attribute(true));
}

Node Parser::parse_visibility() {
  Node vis(NodeKind::Visibility);
  // A `$vis:vis` fragment arrives as an invisible group.
  if (peek_group(Delimiter::None)) {
    const TokenTree& g = *peek();
    Parser in = sub(g);
    if (g.stream.empty() || in.peek_ident("pub") || in.peek_ident("crate")) {
      Node inner = in.parse_visibility();
      if (in.failed()) return vis;
      in.expect_end();
      if (in.failed()) return vis;
      Node wrapped = group_node(NodeKind::Visibility, g);
      wrapped.children = std::move(inner.children);
      ++pos_;
      vis.children.push_back(std::move(wrapped));
      return vis;
    }
    return vis;
  }
  if (peek_ident("crate") && !peek_punct("::", 1)) {
    take_into(vis);
    return vis;
  }
  if (!peek_ident("pub")) return vis;
  take_into(vis);
  if (!peek_group(Delimiter::Parenthesis)) return vis;
  const TokenTree& g = *peek();
  const TokenStream& s = g.stream;
  bool single = s.size() == 1 && (s[0].is_ident("crate") || s[0].is_ident("self") || s[0].is_ident("super"));
  bool in_path = !s.empty() && s[0].is_ident("in");
  if (!single && !in_path) return vis;  // `pub (A, B)` in a tuple struct: the group is the type
  Node restriction = group_node(NodeKind::VisRestriction, g);
  Parser in = sub(g);
  if (single) {
    in.take_into(restriction);
  } else {
    in.take_into(restriction);
    restriction.children.push_back(in.parse_path(PathStyle::Mod));
    in.expect_end();
  }
  ++pos_;
  vis.children.push_back(std::move(restriction));
  return vis;
}

Node Parser::parse_macro_invocation(Node path) {
  Node mac(NodeKind::Macro);
  mac.children.reserve(3);
  mac.children.push_back(std::move(path));
  if (!expect_punct(mac, "!")) return mac;
  const TokenTree* t = peek();
  if (!t || !t->is_group() || t->delimiter == Delimiter::None) {
    fail_here("expected one of `(`, `[`, or `{`");
    return mac;
  }
  take_into(mac);
  return mac;
}

Node Parser::parse_abi() {
  Node abi(NodeKind::Abi);
  expect_keyword(abi, "extern");
  if (peek() && peek()->is_literal() && !peek()->text.empty() && (peek()->text[0] == '"' || peek()->text[0] == 'r'))
    take_into(abi);
  return abi;
}

}  // namespace fastmoor::syntax
