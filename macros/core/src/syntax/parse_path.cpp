// Paths, generic arguments, qualified selves and lifetimes.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

bool is_path_segment_ident(const TokenTree& t) {
  if (!t.is_ident()) return false;
  if (!is_reserved(t.text)) return true;
  std::string_view s = t.text;
  return s == "self" || s == "super" || s == "crate" || s == "Self";
}

}  // namespace

Node Parser::parse_lifetime() {
  Node lt(NodeKind::Lifetime);
  lt.children.reserve(2);
  if (!peek_lifetime()) {
    fail_here("expected lifetime");
    return lt;
  }
  if (peek_group(Delimiter::None)) {
    // A `$lt:lifetime` fragment: the Lifetime node is the invisible group, around
    // the two tokens of the lifetime inside (or around the fragment it wraps).
    const TokenTree& g = *peek();
    Parser in = sub(g);
    Node inner = in.parse_lifetime();
    Node wrapped = group_node(NodeKind::Lifetime, g);
    if (g.stream.size() == 1) wrapped.children.push_back(std::move(inner));
    else wrapped.children = std::move(inner.children);
    ++pos_;
    return wrapped;
  }
  take_into(lt);
  take_into(lt);
  return lt;
}

Node Parser::parse_path(PathStyle style) {
  if (peek_group(Delimiter::None)) return parse_path_group(style);
  Node path(NodeKind::Path);
  eat_punct(path, "::");
  for (;;) {
    path.children.push_back(parse_path_segment(style));
    if (failed()) return path;
    // Continue over `::ident`, and over `::<` in expression paths after the segment.
    if (peek_punct("::") && peek(2) && is_path_segment_ident(*peek(2))) {
      expect_punct(path, "::");
      continue;
    }
    break;
  }
  return path;
}

Node Parser::parse_path_group(PathStyle style) {
  // A `$p:path` fragment (or a `$t:ty` one holding a path): the Path node is the
  // invisible group, around the segments of the type-style path inside.
  DepthGuard guard(*this);
  if (!guard.ok()) return Node(NodeKind::Path);
  const TokenTree& g = *peek();
  Parser in = sub(g);
  Node inner = in.parse_path(style == PathStyle::Mod ? PathStyle::Mod : PathStyle::Type);
  in.expect_end();
  Node path = group_node(NodeKind::Path, g);
  path.children = std::move(inner.children);
  ++pos_;
  return path;
}

void Parser::fail_path_segment() {
  const TokenTree* t = peek();
  if (t && t->is_ident()) fail(t->span, "expected identifier, found keyword `" + t->text + "`");
  else fail_here("expected identifier");
}

Node Parser::parse_path_segment(PathStyle style) {
  Node seg(NodeKind::PathSegment);
  const TokenTree* t = peek();
  if (!t || !is_path_segment_ident(*t)) {
    fail_path_segment();
    return seg;
  }
  take_into(seg);
  if (style == PathStyle::Mod) return seg;
  // `::<` is a turbofish in every style; a bare `<` only in types.
  if (peek_punct("::") && peek_punct("<", 2)) {
    seg.children.push_back(parse_angle_args(true));
  } else if (style == PathStyle::Type && peek_punct("<") && !peek_punct("<=")) {
    // `Foo<-1>`: in a type, `<-` opens arguments too.
    seg.children.push_back(parse_angle_args(false));
  } else if (style == PathStyle::Type && peek_group(Delimiter::Parenthesis)) {
    seg.children.push_back(parse_paren_args());
  }
  return seg;
}

Node Parser::parse_paren_args() {
  Node args(NodeKind::ParenArgs);
  const TokenTree& g = *peek();
  Node inputs = group_node(NodeKind::ParenInputs, g);
  Parser in = sub(g);
  in.parse_comma_separated(inputs, [](Parser& p) { return p.parse_type(); });
  if (failed()) return args;
  ++pos_;
  args.children.push_back(std::move(inputs));
  // `Fn() -> T + Send`: the `+ Send` bounds the whole type, not the return type.
  Node ret = parse_return_type(false);
  if (!ret.empty()) args.children.push_back(std::move(ret));
  return args;
}

Node Parser::parse_angle_args(bool turbofish) {
  Node args(NodeKind::AngleArgs);
  args.children.reserve(3);
  if (turbofish) expect_punct(args, "::");
  if (!expect_punct(args, "<")) return args;
  while (!failed() && !peek_punct(">")) {
    args.children.push_back(parse_generic_arg());
    if (failed() || peek_punct(">")) break;
    if (!expect_punct(args, ",")) return args;
  }
  expect_punct(args, ">");
  return args;
}

Node Parser::parse_generic_arg() {
  if (peek_lifetime()) return parse_lifetime();
  const TokenTree* t = peek();
  if (!t) {
    fail_here("expected generic argument");
    return Node(NodeKind::Verbatim);
  }
  // A `$n:literal` or `$e:expr` fragment holding a literal is a const argument too.
  const TokenTree* head = t->is_group(Delimiter::None) && !t->stream.empty() ? &t->stream[0] : nullptr;
  bool const_fragment = head && (head->is_literal() || head->is_punct('-') || head->is_group(Delimiter::Brace) ||
                                 head->is_ident("true") || head->is_ident("false"));
  if (t->is_literal() || t->is_group(Delimiter::Brace) || t->is_punct('-') ||
      t->is_ident("true") || t->is_ident("false") || const_fragment) {
    return parse_const_generic_arg();
  }
  // `Item = T`, `Item<'a> = T`, `Item: Bound`, `N = 3`.
  if (peek_plain_ident()) {
    std::size_t k = 1;
    bool has_args = false;
    if (peek_punct("<", 1)) {
      // Skip a balanced `<...>` to see what follows.
      int depth = 0;
      for (;; ++k) {
        const TokenTree* x = peek(k);
        if (!x) break;
        if (x->is_punct('<')) ++depth;
        else if (x->is_punct('>') && !(k > 0 && peek(k - 1)->is_punct('-'))) {
          if (--depth == 0) {
            ++k;
            break;
          }
        }
      }
      has_args = true;
    }
    bool eq = peek_punct("=", k) && !peek_punct("==", k);
    bool colon = peek_punct(":", k) && !peek_punct("::", k);
    if (eq || colon) return parse_assoc_arg(has_args, eq);
  }
  return parse_type();
}

Node Parser::parse_const_generic_arg() {
  Node c(NodeKind::ConstArg);
  c.children.push_back(parse_const_arg());
  return c;
}

Node Parser::parse_assoc_arg(bool has_args, bool eq) {
  Node n(eq ? NodeKind::AssocType : NodeKind::Constraint);
  take_into(n);
  if (has_args) n.children.push_back(parse_angle_args(false));
  if (eq) {
    expect_punct(n, "=");
    if (peek() && (peek()->is_literal() || peek()->is_group(Delimiter::Brace) || peek()->is_punct('-'))) {
      n.kind = NodeKind::AssocConst;
      n.children.push_back(parse_const_arg());
    } else {
      n.children.push_back(parse_type());
    }
  } else {
    expect_punct(n, ":");
    parse_bounds(n, true);
  }
  return n;
}

Node Parser::parse_qself() {
  Node q(NodeKind::QSelf);
  expect_punct(q, "<");
  q.children.push_back(parse_type());
  if (eat_keyword(q, "as")) q.children.push_back(parse_path(PathStyle::Type));
  expect_punct(q, ">");
  return q;
}

void Parser::parse_qpath_into(Node& into, PathStyle style) {
  if (peek_punct("<")) {
    parse_qself_path_into(into, style);
    return;
  }
  into.children.push_back(parse_path(style));
}

void Parser::parse_qself_path_into(Node& into, PathStyle style) {
  into.children.push_back(parse_qself());
  if (failed()) return;
  // The rest of a qualified path is `::seg::seg...`, kept as a path with a leading `::`.
  if (!peek_punct("::")) {
    fail_expected("::");
    return;
  }
  into.children.push_back(parse_path(style));
}

}  // namespace fastmoor::syntax
