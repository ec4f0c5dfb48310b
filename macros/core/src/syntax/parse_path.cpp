// Paths, generic arguments, qualified selves and lifetimes.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

bool is_path_segment_ident(const TokenTree& t) {
  if (!t.is_ident()) return false;
  if (!is_reserved(t.keyword)) return true;
  Keyword s = t.keyword;
  return s == Keyword::SelfValue || s == Keyword::Super || s == Keyword::Crate || s == Keyword::SelfType;
}

}  // namespace

bool Parser::parse_lifetime(Node& lt) {
  if (!peek_lifetime()) return fail(Diag::ExpectedLifetime);
  if (peek_group(Delimiter::None)) {
    // A `$lt:lifetime` fragment: the Lifetime node is the invisible group, around
    // the two tokens of the lifetime inside (or around the fragment it wraps).
    const TokenTree& g = take_group();
    Parser in = sub(g);
    if (g.stream.size() == 1) {
      set_group_node(lt, NodeKind::Lifetime, g);
      return in.parse_lifetime(add_child(lt));
    }
    if (!in.parse_lifetime(lt)) return false;
    set_group_node(lt, NodeKind::Lifetime, g);
    return true;
  }
  lt.kind = NodeKind::Lifetime;
  lt.children.reserve(2);
  take_into(lt, 2);
  return true;
}

bool Parser::parse_path(Node& path, PathStyle style) {
  if (peek_group(Delimiter::None)) return parse_path_group(path, style);
  path.kind = NodeKind::Path;
  eat_punct(path, "::");
  for (;;) {
    if (!parse_path_segment(add_child(path), style)) return false;
    // Continue over `::ident`, and over `::<` in expression paths after the segment.
    if (!peek_punct("::") || !peek(2) || !is_path_segment_ident(*peek(2))) return true;
    // Most paths have one segment; those with more mostly two or three.
    if (path.children.capacity() < 4) path.children.reserve(4);
    take_into(path, 2);
  }
}

bool Parser::parse_path_group(Node& path, PathStyle style) {
  // A `$p:path` fragment (or a `$t:ty` one holding a path): the Path node is the
  // invisible group, around the segments of the type-style path inside.
  if (!enter()) return false;
  const TokenTree& g = take_group();
  Parser in = sub(g);
  bool ok = in.parse_path(path, style == PathStyle::Mod ? PathStyle::Mod : PathStyle::Type) && in.expect_done();
  if (ok) set_group_node(path, NodeKind::Path, g);
  leave();
  return ok;
}

bool Parser::fail_path_segment() {
  const TokenTree* t = peek();
  if (t && t->is_ident()) return fail_at(t->span, Diag::ExpectedIdentifierFoundKeyword, t->text);
  return fail(Diag::ExpectedIdentifier);
}

bool Parser::parse_path_segment(Node& seg, PathStyle style) {
  seg.kind = NodeKind::PathSegment;
  const TokenTree* t = peek();
  if (!t || !is_path_segment_ident(*t)) return fail_path_segment();
  take_into(seg);
  if (style == PathStyle::Mod) return true;
  // Most segments end the path or are followed by `::name`, `(` or `{`.
  const TokenTree* n = peek();
  if (!n || (n->kind != TokenKind::Punct && !n->is_group(Delimiter::Parenthesis))) return true;
  // `::<` is a turbofish in every style; a bare `<` only in types.
  if (peek_punct("::") && peek_punct('<', 2)) return parse_angle_args(add_child(seg), true);
  if (style != PathStyle::Type) return true;
  // `Foo<-1>`: in a type, `<-` opens arguments too.
  if (peek_punct('<') && !peek_punct("<=")) return parse_angle_args(add_child(seg), false);
  if (peek_group(Delimiter::Parenthesis)) return parse_paren_args(add_child(seg));
  return true;
}

bool Parser::parse_paren_args(Node& args) {
  args.kind = NodeKind::ParenArgs;
  const TokenTree& g = take_group();
  Node& inputs = add_child(args);
  set_group_node(inputs, NodeKind::ParenInputs, g);
  Parser in = sub(g);
  if (!in.parse_comma_separated(inputs, &Parser::parse_type)) return false;
  // `Fn() -> T + Send`: the `+ Send` bounds the whole type, not the return type.
  return parse_return_type_into(args, false);
}

bool Parser::parse_angle_args(Node& args, bool turbofish) {
  args.kind = NodeKind::AngleArgs;
  args.children.reserve(3);
  if (turbofish && !expect(args, "::")) return false;
  if (!expect(args, '<')) return false;
  while (!peek_punct('>')) {
    if (!parse_generic_arg(add_child(args))) return false;
    if (peek_punct('>')) break;
    if (!expect(args, ',')) return false;
  }
  return expect(args, '>');
}

bool Parser::parse_generic_arg(Node& out) {
  if (peek_lifetime()) return parse_lifetime(out);
  const TokenTree* t = peek();
  if (!t) return fail(Diag::ExpectedGenericArgument);
  // A `$n:literal` or `$e:expr` fragment holding a literal is a const argument too.
  const TokenTree* head = t->is_group(Delimiter::None) && !t->stream.empty() ? &t->stream[0] : nullptr;
  bool const_fragment = head && (head->is_literal() || head->is_punct('-') || head->is_group(Delimiter::Brace) ||
                                 keyword_in(head->keyword, kKeywordSet<Keyword::True, Keyword::False>));
  if (t->is_literal() || t->is_group(Delimiter::Brace) || t->is_punct('-') ||
      keyword_in(t->keyword, kKeywordSet<Keyword::True, Keyword::False>) || const_fragment) {
    return parse_const_generic_arg(out);
  }
  // `Item = T`, `Item<'a> = T`, `Item: Bound`, `N = 3`.
  if (peek_plain_ident()) {
    std::size_t k = 1;
    bool has_args = false;
    if (peek_punct('<', 1)) {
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
    bool eq = peek_lone('=', '=', k);
    bool colon = peek_lone(':', ':', k);
    if (eq || colon) return parse_assoc_arg(out, has_args, eq);
  }
  return parse_type(out);
}

bool Parser::parse_const_generic_arg(Node& c) {
  c.kind = NodeKind::ConstArg;
  return parse_const_arg(add_child(c));
}

bool Parser::parse_assoc_arg(Node& n, bool has_args, bool eq) {
  n.kind = eq ? NodeKind::AssocType : NodeKind::Constraint;
  take_into(n);
  if (has_args && !parse_angle_args(add_child(n), false)) return false;
  if (!eq) return expect(n, ':') && parse_bounds(n, true);
  if (!expect(n, '=')) return false;
  const TokenTree* t = peek();
  if (t && (t->is_literal() || t->is_group(Delimiter::Brace) || t->is_punct('-'))) {
    n.kind = NodeKind::AssocConst;
    return parse_const_arg(add_child(n));
  }
  return parse_type(add_child(n));
}

bool Parser::parse_qself(Node& q) {
  q.kind = NodeKind::QSelf;
  if (!expect(q, '<') || !parse_type(add_child(q))) return false;
  if (eat_keyword(q, Keyword::As) && !parse_path(add_child(q), PathStyle::Type)) return false;
  return expect(q, '>');
}

bool Parser::parse_qpath_into(Node& into, PathStyle style) {
  if (peek_punct('<')) return parse_qself_path_into(into, style);
  return parse_path(add_child(into), style);
}

bool Parser::parse_qself_path_into(Node& into, PathStyle style) {
  if (!parse_qself(add_child(into))) return false;
  // The rest of a qualified path is `::seg::seg...`, kept as a path with a leading `::`.
  if (!peek_punct("::")) return fail_expected("::");
  return parse_path(add_child(into), style);
}

}  // namespace fastmoor::syntax
