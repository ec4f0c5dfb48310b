// Paths, generic arguments, qualified selves and lifetimes.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

bool is_path_segment_ident(const TokenTree& t) {
  if (!t.is_ident()) return false;
  if (!is_reserved(t.text)) return true;
  Keyword s = t.keyword;
  return s == Keyword::SelfValue || s == Keyword::Super || s == Keyword::Crate || s == Keyword::SelfType;
}

}  // namespace

Result<Node> Parser::parse_lifetime() {
  Node lt(NodeKind::Lifetime);
  lt.children.reserve(2);
  if (!peek_lifetime()) {
    return error_here(Diag::ExpectedLifetime);
  }
  if (peek_group(Delimiter::None)) {
    // A `$lt:lifetime` fragment: the Lifetime node is the invisible group, around
    // the two tokens of the lifetime inside (or around the fragment it wraps).
    const TokenTree& g = take_group();
    Parser in = sub(g);
    FM_TRY(Node&& inner, in.parse_lifetime());
    Node wrapped = group_node(NodeKind::Lifetime, g);
    if (g.stream.size() == 1) wrapped.children.push_back(std::move(inner));
    else wrapped.children = std::move(inner.children);
    return wrapped;
  }
  take_into(lt);
  take_into(lt);
  return lt;
}

Result<Node> Parser::parse_path(PathStyle style) {
  if (peek_group(Delimiter::None)) return parse_path_group(style);
  Node path(NodeKind::Path);
  eat_punct(path, "::");
  for (;;) {
    FM_PUSH(path, parse_path_segment(style));
    // Continue over `::ident`, and over `::<` in expression paths after the segment.
    if (peek_punct("::") && peek(2) && is_path_segment_ident(*peek(2))) {
      FM_CHECK(expect_punct(path, "::"));
      continue;
    }
    break;
  }
  return path;
}

Result<Node> Parser::parse_path_group(PathStyle style) {
  // A `$p:path` fragment (or a `$t:ty` one holding a path): the Path node is the
  // invisible group, around the segments of the type-style path inside.
  DepthGuard guard(*this);
  if (!guard.ok()) return guard.error();
  const TokenTree& g = take_group();
  Parser in = sub(g);
  FM_TRY(Node&& inner, in.parse_path(style == PathStyle::Mod ? PathStyle::Mod : PathStyle::Type));
  FM_CHECK(in.expect_end());
  Node path = group_node(NodeKind::Path, g);
  path.children = std::move(inner.children);
  return path;
}

SyntaxError Parser::path_segment_error() const {
  const TokenTree* t = peek();
  if (t && t->is_ident()) return error_at(t->span, Diag::ExpectedIdentifierFoundKeyword, {t->text});
  return error_here(Diag::ExpectedIdentifier);
}

Result<Node> Parser::parse_path_segment(PathStyle style) {
  Node seg(NodeKind::PathSegment);
  const TokenTree* t = peek();
  if (!t || !is_path_segment_ident(*t)) return path_segment_error();
  take_into(seg);
  if (style == PathStyle::Mod) return seg;
  // `::<` is a turbofish in every style; a bare `<` only in types.
  if (peek_punct("::") && peek_punct("<", 2)) {
    FM_PUSH(seg, parse_angle_args(true));
  } else if (style == PathStyle::Type && peek_punct("<") && !peek_punct("<=")) {
    // `Foo<-1>`: in a type, `<-` opens arguments too.
    FM_PUSH(seg, parse_angle_args(false));
  } else if (style == PathStyle::Type && peek_group(Delimiter::Parenthesis)) {
    FM_PUSH(seg, parse_paren_args());
  }
  return seg;
}

Result<Node> Parser::parse_paren_args() {
  Node args(NodeKind::ParenArgs);
  const TokenTree& g = take_group();
  Node inputs = group_node(NodeKind::ParenInputs, g);
  Parser in = sub(g);
  FM_CHECK(in.parse_comma_separated(inputs, [](Parser& p) { return p.parse_type(); }));
  args.children.push_back(std::move(inputs));
  // `Fn() -> T + Send`: the `+ Send` bounds the whole type, not the return type.
  FM_TRY(Node&& ret, parse_return_type(false));
  if (!ret.empty()) args.children.push_back(std::move(ret));
  return args;
}

Result<Node> Parser::parse_angle_args(bool turbofish) {
  Node args(NodeKind::AngleArgs);
  args.children.reserve(3);
  if (turbofish) FM_CHECK(expect_punct(args, "::"));
  FM_CHECK(expect_punct(args, "<"));
  while (!peek_punct(">")) {
    FM_PUSH(args, parse_generic_arg());
    if (peek_punct(">")) break;
    FM_CHECK(expect_punct(args, ","));
  }
  FM_CHECK(expect_punct(args, ">"));
  return args;
}

Result<Node> Parser::parse_generic_arg() {
  if (peek_lifetime()) return parse_lifetime();
  const TokenTree* t = peek();
  if (!t) {
    return error_here(Diag::ExpectedGenericArgument);
  }
  // A `$n:literal` or `$e:expr` fragment holding a literal is a const argument too.
  const TokenTree* head = t->is_group(Delimiter::None) && !t->stream.empty() ? &t->stream[0] : nullptr;
  bool const_fragment = head && (head->is_literal() || head->is_punct('-') || head->is_group(Delimiter::Brace) ||
                                 head->is(Keyword::True) || head->is(Keyword::False));
  if (t->is_literal() || t->is_group(Delimiter::Brace) || t->is_punct('-') ||
      t->is(Keyword::True) || t->is(Keyword::False) || const_fragment) {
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

Result<Node> Parser::parse_const_generic_arg() {
  Node c(NodeKind::ConstArg);
  FM_PUSH(c, parse_const_arg());
  return c;
}

Result<Node> Parser::parse_assoc_arg(bool has_args, bool eq) {
  Node n(eq ? NodeKind::AssocType : NodeKind::Constraint);
  take_into(n);
  if (has_args) FM_PUSH(n, parse_angle_args(false));
  if (eq) {
    FM_CHECK(expect_punct(n, "="));
    if (peek() && (peek()->is_literal() || peek()->is_group(Delimiter::Brace) || peek()->is_punct('-'))) {
      n.kind = NodeKind::AssocConst;
      FM_PUSH(n, parse_const_arg());
    } else {
      FM_PUSH(n, parse_type());
    }
  } else {
    FM_CHECK(expect_punct(n, ":"));
    FM_CHECK(parse_bounds(n, true));
  }
  return n;
}

Result<Node> Parser::parse_qself() {
  Node q(NodeKind::QSelf);
  FM_CHECK(expect_punct(q, "<"));
  FM_PUSH(q, parse_type());
  if (eat_keyword(q, Keyword::As)) FM_PUSH(q, parse_path(PathStyle::Type));
  FM_CHECK(expect_punct(q, ">"));
  return q;
}

Status Parser::parse_qpath_into(Node& into, PathStyle style) {
  if (peek_punct("<")) {
    FM_CHECK(parse_qself_path_into(into, style));
    return std::nullopt;
  }
  FM_PUSH(into, parse_path(style));
  return std::nullopt;
}

Status Parser::parse_qself_path_into(Node& into, PathStyle style) {
  FM_PUSH(into, parse_qself());
  // The rest of a qualified path is `::seg::seg...`, kept as a path with a leading `::`.
  if (!peek_punct("::")) {
    return error_expected("::");
  }
  FM_PUSH(into, parse_path(style));
  return std::nullopt;
}

}  // namespace fastmoor::syntax
