// Attributes, visibilities, macro invocations and ABI markers.
#include "syntax/parser.h"

namespace fastmoor::syntax {

bool Parser::peek_outer_attr() const {
  return peek_punct('#') && peek_group(Delimiter::Bracket, 1);
}

bool Parser::peek_inner_attr() const {
  return peek_punct('#') && peek_punct('!', 1) && peek_group(Delimiter::Bracket, 2);
}

bool Parser::parse_attribute(Node& attr, bool inner) {
  attr.kind = NodeKind::Attribute;
  attr.children.reserve(3);
  if (!expect(attr, '#')) return false;
  if (inner && !expect(attr, '!')) return false;
  if (!peek_group(Delimiter::Bracket)) return fail_expected("[");
  const TokenTree& group = take_group();
  Node& content = add_child(attr);
  // Room for the path, the arguments or `=` and a value, before the group's
  // own (one for `#[inline]`) would be taken.
  content.children.reserve(3);
  set_group_node(content, NodeKind::AttrContent, group);
  Parser in = sub(group);
  return in.parse_attr_meta(content);
}

bool Parser::parse_attr_meta(Node& content) {
  content.children.reserve(3);
  // `#[$m]` with a `$m:meta` fragment: an AttrContent node for the invisible
  // group, holding the path and arguments inside.
  if (peek_group(Delimiter::None) && peek(1) == nullptr) {
    const TokenTree& g = take_group();
    Node& inner = add_child(content);
    set_group_node(inner, NodeKind::AttrContent, g);
    Parser in = sub(g);
    return in.parse_attr_meta(inner);
  }
  // Attribute paths may use keywords as segments (`#[unsafe(no_mangle)]`).
  Node& path = add_child(content);
  path.kind = NodeKind::Path;
  eat_punct(path, "::");
  for (;;) {
    if (!peek() || !peek()->is_ident()) return fail(Diag::ExpectedIdentifier);
    Node& seg = add_child(path);
    seg.kind = NodeKind::PathSegment;
    take_into(seg);
    if (!peek_punct("::")) break;
    if (!expect(path, "::")) return false;
  }
  if (peek() && peek()->is_group() && peek()->delimiter != Delimiter::None) {
    take_into(content);
  } else if (peek_punct('=')) {
    take_into(content);
    if (!parse_expr(add_child(content))) return false;
  }
  return expect_done();
}

bool Parser::read_outer_attrs(Node& into) {
  while (peek_outer_attr())
    if (!parse_attribute(add_child(into), false)) return false;
  return true;
}

bool Parser::read_inner_attrs(Node& into) {
  while (peek_inner_attr())
    if (!parse_attribute(add_child(into), true)) return false;
  return true;
}

bool Parser::parse_visibility(Node& vis) {
  vis.kind = NodeKind::Visibility;
  // A `$vis:vis` fragment arrives as an invisible group.
  if (peek_group(Delimiter::None)) {
    const TokenTree& g = *peek();
    Parser in = sub(g);
    if (!g.stream.empty() && !in.peek(Keyword::Pub)) return true;
    // The fragment's Visibility node is the invisible group, around the
    // visibility's own tokens.
    Node& wrapped = add_child(vis);
    if (!in.parse_visibility(wrapped) || !in.expect_done()) return false;
    set_group_node(wrapped, NodeKind::Visibility, g);
    bump();
    return true;
  }
  // The old `crate` visibility (`crate struct S`) is gone from the language:
  // rustc refuses it, and generated code would copy it where it cannot stand.
  if (!peek(Keyword::Pub)) return true;
  take_into(vis);
  if (!peek_group(Delimiter::Parenthesis)) return true;
  const TokenTree& g = *peek();
  const TokenStream& s = g.stream;
  bool single =
      s.size() == 1 && keyword_in(s[0].keyword, kKeywordSet<Keyword::Crate, Keyword::SelfValue, Keyword::Super>);
  bool in_path = !s.empty() && s[0].is(Keyword::In);
  if (!single && !in_path) return true;  // `pub (A, B)` in a tuple struct: the group is the type
  Node& restriction = add_child(vis);
  set_group_node(restriction, NodeKind::VisRestriction, take_group());
  Parser in = sub(g);
  in.take_into(restriction);
  if (single) return true;
  return in.parse_path(add_child(restriction), PathStyle::Mod) && in.expect_done();
}

bool Parser::parse_macro_invocation(Node& mac) {
  mac.kind = NodeKind::Macro;
  // The path, `!` and the group.
  if (mac.children.capacity() < 3) mac.children.reserve(3);
  if (!expect(mac, '!')) return false;
  const TokenTree* t = peek();
  if (!t || !t->is_group() || t->delimiter == Delimiter::None) return fail(Diag::ExpectedDelimiter);
  take_into(mac);
  return true;
}

bool Parser::parse_abi(Node& abi) {
  abi.kind = NodeKind::Abi;
  if (!expect_keyword(abi, Keyword::Extern)) return false;
  const TokenTree* t = peek();
  if (t && t->is_literal() && !t->text.empty() && (t->text[0] == '"' || t->text[0] == 'r')) take_into(abi);
  return true;
}

}  // namespace fastmoor::syntax
