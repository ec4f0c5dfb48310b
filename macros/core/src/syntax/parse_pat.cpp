// Patterns: or-patterns, bindings, literals and ranges, paths, structs, tuples,
// slices, references, macros and const blocks.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

// Keywords that start a path and so may start a path pattern.
bool pat_path_keyword(Keyword s) { return s == Keyword::SelfValue || s == Keyword::SelfType || s == Keyword::Super || s == Keyword::Crate; }

// An integer literal, as a tuple field index (`0: p` in a struct pattern).
bool pat_index_literal(const TokenTree* t) {
  return t && t->is_literal() && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9';
}

}  // namespace

Result<Node> Parser::parse_pat() { return parse_pat_top(true); }

Result<Node> Parser::parse_pat_param() { return parse_pat_no_alt(); }

Result<Node> Parser::parse_pat_top(bool leading_vert) {
  Node alt(NodeKind::PatOr);
  bool lead = leading_vert && peek_punct("|") && !peek_punct("||");
  if (lead) take_into(alt);
  FM_TRY(Node&& first, parse_pat_no_alt());
  if (!peek_punct("|") || peek_punct("||")) {
    if (!lead) return std::move(first);
    alt.children.push_back(std::move(first));
    return alt;
  }
  alt.children.push_back(std::move(first));
  while (peek_punct("|") && !peek_punct("||")) {
    take_into(alt);
    FM_PUSH(alt, parse_pat_no_alt());
  }
  return alt;
}

// Tuple, slice, reference and tuple-struct patterns nest through here once per
// level: dispatched before the rest, whose frame is much larger unoptimised.
Result<Node> Parser::parse_pat_no_alt() {
  DepthGuard guard(*this);
  if (!guard.ok()) return guard.error();
  const TokenTree* t = peek();
  if (t && (t->is_group(Delimiter::Parenthesis) || t->is_group(Delimiter::Bracket))) {
    return t->is_group(Delimiter::Parenthesis) ? parse_pat_paren(take_group()) : parse_pat_slice(take_group());
  }
  if (t && t->is_ident() && !is_reserved(t->keyword) && !t->is(Keyword::Underscore) &&
      (peek_group(Delimiter::Parenthesis, 1) || peek_group(Delimiter::Brace, 1)))
    return parse_pat_path();
  return parse_pat_other();
}

Result<Node> Parser::parse_pat_other() {
  const TokenTree* t = peek();
  if (!t) {
    return error_here(Diag::ExpectedPattern);
  }
  switch (t->kind) {
    case TokenKind::Group:
      switch (t->delimiter) {
        case Delimiter::Parenthesis:
          return parse_pat_paren(take_group());
        case Delimiter::Bracket:
          return parse_pat_slice(take_group());
        case Delimiter::None: {
          // `$path(..)` and `$path { .. }` take the invisible group as their path.
          if (peek_group(Delimiter::Parenthesis, 1) || peek_group(Delimiter::Brace, 1)) return parse_pat_path();
          FM_TRY(Node&& g, parse_pat_group(*t));
          if (peek_punct("..")) return parse_pat_range(std::move(g));
          return std::move(g);
        }
        case Delimiter::Brace:
          break;
      }
      break;
    case TokenKind::Literal: {
      Node lit(NodeKind::PatLit);
      take_into(lit);
      if (peek_punct("..")) return parse_pat_range(std::move(lit));
      return lit;
    }
    case TokenKind::Punct: {
      if (t->is_punct('-')) {
        FM_TRY(Node&& lit, parse_pat_range_bound());
        if (peek_punct("..")) return parse_pat_range(std::move(lit));
        return std::move(lit);
      }
      if (t->is_punct('&')) {
        Node r(NodeKind::PatReference);
        take_into(r);
        // `&&p` is two references; the second `&` starts the inner pattern.
        if (!peek_punct("&")) eat_keyword(r, Keyword::Mut);
        FM_PUSH(r, parse_pat_no_alt());
        return r;
      }
      if (peek_punct("..=") || peek_punct("...")) {
        Node r(NodeKind::PatRange);
        for (int i = 0; i < 3; ++i) take_into(r);
        FM_PUSH(r, parse_pat_range_bound());
        return r;
      }
      if (peek_punct("..")) {
        Node rest(NodeKind::PatRest);
        take_into(rest);
        take_into(rest);
        if (!peek_range_bound()) return rest;
        rest.kind = NodeKind::PatRange;
        FM_PUSH(rest, parse_pat_range_bound());
        return rest;
      }
      if (t->is_punct('<') || peek_punct("::")) return parse_pat_path();
      break;
    }
    case TokenKind::Ident: {
      Keyword s = t->keyword;
      if (s == Keyword::Underscore) {
        Node w(NodeKind::PatWild);
        take_into(w);
        return w;
      }
      if (s == Keyword::Ref || s == Keyword::Mut) return parse_pat_ident();
      if (s == Keyword::True || s == Keyword::False) {
        Node lit(NodeKind::PatLit);
        take_into(lit);
        return lit;
      }
      if (s == Keyword::Const && peek_group(Delimiter::Brace, 1)) {
        Node c(NodeKind::PatConst);
        take_into(c);
        FM_PUSH(c, parse_block());
        return c;
      }
      if (is_reserved(s) && !pat_path_keyword(s)) {
        return error_at(t->span, Diag::ExpectedIdentifierFoundKeyword, {t->text});
      }
      // A lone identifier binds, unless a path, struct, tuple struct, macro or range follows.
      const TokenTree* n = peek(1);
      bool binding = !pat_path_keyword(s) &&
                     !(n && (n->is_group(Delimiter::Parenthesis) || n->is_group(Delimiter::Brace) ||
                             peek_punct("::", 1) || peek_punct("..", 1) ||
                             (n->is_punct('!') && !peek_punct("!=", 1))));
      if (binding) return parse_pat_ident();
      return parse_pat_path();
    }
  }
  return error_here(Diag::ExpectedPattern);
}

Result<Node> Parser::parse_pat_ident() {
  Node n(NodeKind::PatIdent);
  eat_keyword(n, Keyword::Ref);
  eat_keyword(n, Keyword::Mut);
  FM_CHECK(expect_ident(n));
  if (peek_punct("@")) {
    take_into(n);
    FM_PUSH(n, parse_pat_no_alt());
  }
  return n;
}

Result<Node> Parser::parse_pat_path() {
  Node n(NodeKind::PatPath);
  FM_CHECK(parse_qpath_into(n, PathStyle::Expr));
  if (n.children.size() == 1 && peek_punct("!") && !peek_punct("!=")) {
    Node mac(NodeKind::PatMacro);
    FM_PUSH(mac, parse_macro_invocation(std::move(n.children[0])));
    return mac;
  }
  if (peek_group(Delimiter::Parenthesis)) {
    n.kind = NodeKind::PatTupleStruct;
    FM_PUSH(n, parse_pat_tuple_struct_body(take_group()));
  } else if (peek_group(Delimiter::Brace)) {
    n.kind = NodeKind::PatStruct;
    FM_PUSH(n, parse_pat_struct_body(take_group()));
  } else if (peek_punct("..")) {
    return parse_pat_range(std::move(n));
  }
  return n;
}

bool Parser::peek_range_bound() const {
  const TokenTree* t = peek();
  if (!t) return false;
  if (t->is_literal() || t->is_punct('-') || t->is_punct('<') || peek_punct("::") || t->is_group(Delimiter::None))
    return true;
  return t->is_ident() && (!is_reserved(t->keyword) || pat_path_keyword(t->keyword)) && !t->is(Keyword::Underscore);
}

Result<Node> Parser::parse_pat_range_bound() {
  const TokenTree* t = peek();
  if (t && t->is_punct('-')) {
    Node lit(NodeKind::PatLit);
    take_into(lit);
    if (!peek() || !peek()->is_literal()) {
      return error_here(Diag::ExpectedLiteral);
    }
    take_into(lit);
    return lit;
  }
  if (t && t->is_literal()) {
    Node lit(NodeKind::PatLit);
    take_into(lit);
    return lit;
  }
  if (t && t->is_group(Delimiter::None)) return parse_pat_group(*t);
  if (peek_range_bound()) {
    Node p(NodeKind::PatPath);
    FM_CHECK(parse_qpath_into(p, PathStyle::Expr));
    return p;
  }
  return error_here(Diag::ExpectedPattern);
}

Result<Node> Parser::parse_pat_range(Node lo) {
  Node r(NodeKind::PatRange);
  r.children.push_back(std::move(lo));
  if (peek_punct("..=") || peek_punct("...")) {
    for (int i = 0; i < 3; ++i) take_into(r);
    FM_PUSH(r, parse_pat_range_bound());
    return r;
  }
  take_into(r);
  take_into(r);
  if (peek_range_bound()) FM_PUSH(r, parse_pat_range_bound());
  return r;
}

Status Parser::parse_pat_list(Parser& in, Node& list) {
  FM_CHECK(in.parse_comma_separated(list, [](Parser& p) { return p.parse_pat(); }));
  return std::nullopt;
}

Result<Node> Parser::parse_pat_paren(const TokenTree& group) {
  Node n = group_node(NodeKind::PatTuple, group);
  Parser in = sub(group);
  FM_CHECK(parse_pat_list(in, n));
  // `(p)` groups; `(p,)`, `()` and `(..)` are tuples.
  if (n.children.size() == 1 && n.children[0].kind != NodeKind::PatRest) n.kind = NodeKind::PatParen;
  return n;
}

Result<Node> Parser::parse_pat_slice(const TokenTree& group) {
  Node n = group_node(NodeKind::PatSlice, group);
  Parser in = sub(group);
  FM_CHECK(parse_pat_list(in, n));
  return n;
}

Result<Node> Parser::parse_pat_tuple_struct_body(const TokenTree& group) {
  Node n = group_node(NodeKind::PatTupleStructBody, group);
  Parser in = sub(group);
  FM_CHECK(parse_pat_list(in, n));
  return n;
}

Result<Node> Parser::parse_pat_struct_body(const TokenTree& group) {
  Node body = group_node(NodeKind::PatStructBody, group);
  Parser in = sub(group);
  while (!in.at_end()) {
    Node attrs(NodeKind::Verbatim);
    FM_CHECK(in.parse_outer_attrs(attrs));
    if (in.peek_punct("..") && !in.peek_punct("..=")) {
      for (Node& a : attrs.children) body.children.push_back(std::move(a));
      Node rest(NodeKind::PatRest);
      in.take_into(rest);
      in.take_into(rest);
      body.children.push_back(std::move(rest));
      FM_CHECK(in.expect_end());
      break;
    }
    FM_TRY(Node&& field, in.parse_field_pat());
    field.children.insert(field.children.begin(), std::make_move_iterator(attrs.children.begin()),
                          std::make_move_iterator(attrs.children.end()));
    body.children.push_back(std::move(field));
    if (in.at_end()) break;
    FM_CHECK(in.expect_punct(body, ","));
  }
  return body;
}

Result<Node> Parser::parse_field_pat() {
  Node f(NodeKind::FieldPat);
  const TokenTree* t = peek();
  bool named = (pat_index_literal(t) || (t && t->is_ident() && !is_reserved(t->keyword))) && peek_punct(":", 1) &&
               !peek_punct("::", 1);
  if (named) {
    take_into(f);
    take_into(f);
    FM_PUSH(f, parse_pat());
    return f;
  }
  FM_PUSH(f, parse_pat_ident());
  return f;
}

Result<Node> Parser::parse_pat_group(const TokenTree& group) {
  Node g = group_node(NodeKind::PatGroup, group);
  Parser in = sub(group);
  FM_PUSH(g, in.parse_pat());
  FM_CHECK(in.expect_end());
  bump();
  return g;
}

}  // namespace fastmoor::syntax
