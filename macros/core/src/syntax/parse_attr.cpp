// Attributes, visibilities, macro invocations and ABI markers.
#include "syntax/parser.h"

namespace fastmoor::syntax {

bool Parser::peek_outer_attr() const {
  return peek_punct("#") && peek_group(Delimiter::Bracket, 1);
}

bool Parser::peek_inner_attr() const {
  return peek_punct("#") && peek_punct("!", 1) && peek_group(Delimiter::Bracket, 2);
}

Result<Node> Parser::parse_attribute(bool inner) {
  Node attr(NodeKind::Attribute);
  attr.children.reserve(3);
  FM_CHECK(expect_punct(attr, "#"));
  if (inner) FM_CHECK(expect_punct(attr, "!"));
  if (!peek_group(Delimiter::Bracket)) {
    return error_expected("[");
  }
  const TokenTree& group = take_group();
  Node content = group_node(NodeKind::AttrContent, group);
  Parser in = sub(group);
  FM_CHECK(in.parse_attr_meta(content));
  attr.children.push_back(std::move(content));
  return attr;
}

Status Parser::parse_attr_meta(Node& content) {
  content.children.reserve(3);
  // `#[$m]` with a `$m:meta` fragment: an AttrContent node for the invisible
  // group, holding the path and arguments inside.
  if (peek_group(Delimiter::None) && peek(1) == nullptr) {
    const TokenTree& g = take_group();
    Node inner = group_node(NodeKind::AttrContent, g);
    Parser in = sub(g);
    FM_CHECK(in.parse_attr_meta(inner));
    content.children.push_back(std::move(inner));
    return std::nullopt;
  }
  // Attribute paths may use keywords as segments (`#[unsafe(no_mangle)]`).
  Node path(NodeKind::Path);
  eat_punct(path, "::");
  for (;;) {
    Node seg(NodeKind::PathSegment);
    if (peek() && peek()->is_ident()) {
      take_into(seg);
    } else {
      return error_here(Diag::ExpectedIdentifier);
    }
    path.children.push_back(std::move(seg));
    if (!peek_punct("::")) break;
    FM_CHECK(expect_punct(path, "::"));
  }
  content.children.push_back(std::move(path));
  if (peek() && peek()->is_group() && peek()->delimiter != Delimiter::None) {
    take_into(content);
  } else if (peek_punct("=")) {
    FM_CHECK(expect_punct(content, "="));
    FM_PUSH(content, parse_expr());
  }
  FM_CHECK(expect_end());
  return std::nullopt;
}

Status Parser::parse_outer_attrs(Node& into) {
  while (peek_outer_attr()) FM_PUSH(into, parse_attribute(false));
  return std::nullopt;
}

Status Parser::parse_inner_attrs(Node& into) {
  while (peek_inner_attr()) FM_PUSH(into, parse_attribute(true));
  return std::nullopt;
}

Result<Node> Parser::parse_visibility() {
  Node vis(NodeKind::Visibility);
  // A `$vis:vis` fragment arrives as an invisible group.
  if (peek_group(Delimiter::None)) {
    const TokenTree& g = *peek();
    Parser in = sub(g);
    if (g.stream.empty() || in.peek(Keyword::Pub)) {
      FM_TRY(Node&& inner, in.parse_visibility());
      FM_CHECK(in.expect_end());
      Node wrapped = group_node(NodeKind::Visibility, g);
      wrapped.children = std::move(inner.children);
      bump();
      vis.children.push_back(std::move(wrapped));
      return vis;
    }
    return vis;
  }
  // The old `crate` visibility (`crate struct S`) is gone from the language:
  // rustc refuses it, and generated code would copy it where it cannot stand.
  if (!peek(Keyword::Pub)) return vis;
  take_into(vis);
  if (!peek_group(Delimiter::Parenthesis)) return vis;
  const TokenTree& g = *peek();
  const TokenStream& s = g.stream;
  bool single = s.size() == 1 && (s[0].is(Keyword::Crate) || s[0].is(Keyword::SelfValue) || s[0].is(Keyword::Super));
  bool in_path = !s.empty() && s[0].is(Keyword::In);
  if (!single && !in_path) return vis;  // `pub (A, B)` in a tuple struct: the group is the type
  Node restriction = group_node(NodeKind::VisRestriction, take_group());
  Parser in = sub(g);
  if (single) {
    in.take_into(restriction);
  } else {
    in.take_into(restriction);
    FM_PUSH(restriction, in.parse_path(PathStyle::Mod));
    FM_CHECK(in.expect_end());
  }
  vis.children.push_back(std::move(restriction));
  return vis;
}

Result<Node> Parser::parse_macro_invocation(Node path) {
  Node mac(NodeKind::Macro);
  mac.children.reserve(3);
  mac.children.push_back(std::move(path));
  FM_CHECK(expect_punct(mac, "!"));
  const TokenTree* t = peek();
  if (!t || !t->is_group() || t->delimiter == Delimiter::None) {
    return error_here(Diag::ExpectedDelimiter);
  }
  take_into(mac);
  return mac;
}

Result<Node> Parser::parse_abi() {
  Node abi(NodeKind::Abi);
  FM_CHECK(expect_keyword(abi, Keyword::Extern));
  if (peek() && peek()->is_literal() && !peek()->text.empty() && (peek()->text[0] == '"' || peek()->text[0] == 'r'))
    take_into(abi);
  return abi;
}

}  // namespace fastmoor::syntax
