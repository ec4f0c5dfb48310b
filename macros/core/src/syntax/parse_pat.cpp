// Patterns: or-patterns, bindings, literals and ranges, paths, structs, tuples,
// slices, references, macros and const blocks.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

// Keywords that start a path and so may start a path pattern.
bool pat_path_keyword(Keyword s) { return keyword_in(s, kPathKeywords); }

// An integer literal, as a tuple field index (`0: p` in a struct pattern).
bool pat_index_literal(const TokenTree* t) {
  // The first character is enough to tell numbers from strings and characters, which start with a
  // quote or a prefix letter. The emptiness test has to come before the indexing.
  return t && t->is_literal() && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9';
}

// Moves the children of `body`'s last child (the attributes read into it) up
// into `body`, in its place.
void pat_hoist_last(Node& body) {
  // The node is moved out before the pop, which would destroy its children, and before the pushes,
  // which may reallocate the vector it lived in. A body of `[a, field{x, y}]` becomes `[a, x, y]`.
  // The body must not be empty.
  Node holder(FM_MOVE(body.children.back()));
  body.children.pop_back();
  for (Node& c : holder.children) body.children.push_back(FM_MOVE(c));
}

}  // namespace

bool Parser::parse_pat(Node& out) { return parse_pat_top(out, true); }

// A `|` after the pattern is left unread, so the caller can use it as its own delimiter, as in the
// closure `|a| a + 1`.
bool Parser::parse_pat_param(Node& out) { return parse_pat_no_alt(out); }

// Alternatives and their bars become children of one PatOr in source order: `A | B` gives `A`,
// `|`, `B`. With a leading bar the node is a PatOr even for a single alternative.
bool Parser::parse_pat_top(Node& out, bool leading_vert) {
  if (leading_vert && peek_lone('|', '|')) {
    out.kind = NodeKind::PatOr;
    take_into(out);
    if (!parse_pat_no_alt(add_child(out))) return false;
  } else {
    if (!parse_pat_no_alt(out)) return false;
    if (!peek_lone('|', '|')) return true;
    // Only now is it known that there are alternatives, so the pattern already parsed into `out`
    // becomes the first child of the new node. Without a bar it stays unwrapped.
    wrap_node(out, NodeKind::PatOr);
  }
  while (peek_lone('|', '|')) {
    take_into(out);
    if (!parse_pat_no_alt(add_child(out))) return false;
  }
  return true;
}

// Tuple, slice, reference and tuple-struct patterns nest through here once per
// level: dispatched before the rest, whose frame is much larger unoptimised.
bool Parser::parse_pat_no_alt(Node& out) {
  if (!enter()) return false;
  bool ok;
  const TokenTree* t = peek();
  if (t && t->is_group(Delimiter::Parenthesis)) {
    ok = parse_pat_paren(out, take_group());
  } else if (t && t->is_group(Delimiter::Bracket)) {
    ok = parse_pat_slice(out, take_group());
  } else if (t && t->is_ident() && !is_reserved(t->keyword) && !t->is(Keyword::Underscore) &&
             (peek_group(Delimiter::Parenthesis, 1) || peek_group(Delimiter::Brace, 1))) {
    // parse_pat_other would send `Some(x)` to the same function; the shortcut only keeps its frame
    // out of the recursion.
    ok = parse_pat_path(out);
  } else {
    ok = parse_pat_other(out);
  }
  leave();
  return ok;
}

bool Parser::parse_pat_other(Node& out) {
  const TokenTree* t = peek();
  if (!t) return fail(Diag::ExpectedPattern);
  switch (t->kind) {
    case TokenKind::Group:
      switch (t->delimiter) {
        case Delimiter::Parenthesis:
          return parse_pat_paren(out, take_group());
        case Delimiter::Bracket:
          return parse_pat_slice(out, take_group());
        case Delimiter::None:
          // `$path(..)` and `$path { .. }` take the invisible group as their path.
          if (peek_group(Delimiter::Parenthesis, 1) || peek_group(Delimiter::Brace, 1)) return parse_pat_path(out);
          if (!parse_pat_group(out, *t)) return false;
          // A fragment may be the start of a range, as in `$a..=$b`. The test for `..` also holds
          // at `..=`, and parse_pat_range tells the forms apart.
          return !peek_punct("..") || parse_pat_range(out);
        case Delimiter::Brace:
          break;
      }
      break;
    case TokenKind::Literal:
      out.kind = NodeKind::PatLit;
      take_into(out);
      return !peek_punct("..") || parse_pat_range(out);
    case TokenKind::Punct:
      // A minus sign is a token of its own, so `-1` is parsed as a bound, which gives a PatLit of
      // two tokens, and may then start a range such as `-1..=5`.
      if (t->is_punct('-')) return parse_pat_range_bound(out) && (!peek_punct("..") || parse_pat_range(out));
      if (t->is_punct('&')) {
        out.kind = NodeKind::PatReference;
        take_into(out);
        // `&&p` is two references; the second `&` starts the inner pattern.
        if (!peek_punct('&')) eat_keyword(out, Keyword::Mut);
        // The inner pattern takes no alternatives, so `&a | b` means `&a` or `b`.
        return parse_pat_no_alt(add_child(out));
      }
      // The three-character operators have to be tested before `..`, which matches their first two
      // characters. An end bound is required after them.
      if (peek_punct("..=") || peek_punct("...")) {
        out.kind = NodeKind::PatRange;
        take_into(out, 3);
        return parse_pat_range_bound(add_child(out));
      }
      if (peek_punct("..")) {
        out.kind = NodeKind::PatRest;
        take_into(out, 2);
        // A `..` with no bound after it is a rest pattern, as in `[a, ..]`; with one it is a range
        // without a start, as in `..5`.
        if (!peek_range_bound()) return true;
        out.kind = NodeKind::PatRange;
        return parse_pat_range_bound(add_child(out));
      }
      if (t->is_punct('<') || peek_punct("::")) return parse_pat_path(out);
      break;
    case TokenKind::Ident: {
      Keyword s = t->keyword;
      if (s == Keyword::Underscore) {
        out.kind = NodeKind::PatWild;
        take_into(out);
        return true;
      }
      if (s == Keyword::Ref || s == Keyword::Mut) return parse_pat_ident(out);
      if (s == Keyword::True || s == Keyword::False) {
        out.kind = NodeKind::PatLit;
        take_into(out);
        return true;
      }
      if (s == Keyword::Const && peek_group(Delimiter::Brace, 1)) {
        out.kind = NodeKind::PatConst;
        take_into(out);
        return parse_block(add_child(out));
      }
      // Keywords that can start a path go on to the path branch below. Any other reserved word is
      // reported by name at its own position.
      if (is_reserved(s) && !pat_path_keyword(s)) return fail_at(t->span, Diag::ExpectedIdentifierFoundKeyword, t->text);
      // A lone identifier binds, unless a path, struct, tuple struct, macro or range follows.
      const TokenTree* n = peek(1);
      bool binding = !pat_path_keyword(s) &&
                     !(n && (n->is_group(Delimiter::Parenthesis) || n->is_group(Delimiter::Brace) ||
                             peek_punct("::", 1) || peek_punct("..", 1) || peek_lone('!', '=', 1)));
      // A following `@` is not among the exceptions above, so `x @ 1..=5` counts as a binding, and
      // so does an identifier at the end of the stream.
      if (binding) return parse_pat_ident(out);
      return parse_pat_path(out);
    }
  }
  return fail(Diag::ExpectedPattern);
}

bool Parser::parse_pat_ident(Node& n) {
  n.kind = NodeKind::PatIdent;
  eat_keyword(n, Keyword::Ref);
  eat_keyword(n, Keyword::Mut);
  if (!expect_ident(n)) return false;
  if (!peek_punct('@')) return true;
  take_into(n);
  // No alternatives are taken after the `@`: `x @ A | B` means `x @ A` or `B`.
  return parse_pat_no_alt(add_child(n));
}

bool Parser::parse_pat_path(Node& n) {
  n.kind = NodeKind::PatPath;
  // In the expression style a bare `<` or `(` after a segment is left alone, so the parentheses of
  // `Some(x)` remain for the tuple-struct body below. Generic arguments need the `::<` form.
  if (!parse_qpath_into(n, PathStyle::Expr)) return false;
  // An unqualified path adds one child and a qualified one adds two, so `<T>::m!()` is not taken
  // for a macro call.
  if (n.children.size() == 1 && peek_lone('!', '=')) {
    n.kind = NodeKind::Macro;
    if (!parse_macro_invocation(n)) return false;
    // `n` is built up as the Macro node, with the path as its first child, and is then wrapped, so
    // PatMacro ends up around it.
    wrap_node(n, NodeKind::PatMacro);
    return true;
  }
  if (peek_group(Delimiter::Parenthesis)) {
    n.kind = NodeKind::PatTupleStruct;
    return parse_pat_tuple_struct_body(add_child(n), take_group());
  }
  if (peek_group(Delimiter::Brace)) {
    n.kind = NodeKind::PatStruct;
    return parse_pat_struct_body(add_child(n), take_group());
  }
  if (peek_punct("..")) return parse_pat_range(n);
  return true;
}

// Tells whether a token that can start a bound follows, which decides if a `..` has an end. In
// `0.. if c` the `if` is reserved and starts no path, so the range stays open. What is accepted
// here must match what parse_pat_range_bound can parse.
bool Parser::peek_range_bound() const {
  const TokenTree* t = peek();
  if (!t) return false;
  if (t->is_literal() || t->is_punct('-') || t->is_punct('<') || peek_punct("::") || t->is_group(Delimiter::None))
    return true;
  return t->is_ident() && (!is_reserved(t->keyword) || pat_path_keyword(t->keyword)) && !t->is(Keyword::Underscore);
}

bool Parser::parse_pat_range_bound(Node& out) {
  const TokenTree* t = peek();
  if (t && t->is_punct('-')) {
    out.kind = NodeKind::PatLit;
    take_into(out);
    if (!peek() || !peek()->is_literal()) return fail(Diag::ExpectedLiteral);
    take_into(out);
    return true;
  }
  if (t && t->is_literal()) {
    out.kind = NodeKind::PatLit;
    take_into(out);
    return true;
  }
  if (t && t->is_group(Delimiter::None)) return parse_pat_group(out, *t);
  // Literals, minus signs and invisible groups have been dealt with above, so what is left is a
  // path, possibly starting with `<` or `::`.
  if (peek_range_bound()) {
    out.kind = NodeKind::PatPath;
    return parse_qpath_into(out, PathStyle::Expr);
  }
  return fail(Diag::ExpectedPattern);
}

bool Parser::parse_pat_range(Node& r) {
  // The start bound is already in `r` and becomes the first child of the range: `0..=9` ends as a
  // PatLit, the three operator tokens and another PatLit.
  wrap_node(r, NodeKind::PatRange);
  if (peek_punct("..=") || peek_punct("...")) {
    take_into(r, 3);
    return parse_pat_range_bound(add_child(r));
  }
  take_into(r, 2);
  // After `..` the end may be missing, as in `0..`, while `..=` and `...` above always need one.
  return !peek_range_bound() || parse_pat_range_bound(add_child(r));
}

bool Parser::parse_pat_paren(Node& n, const TokenTree& group) {
  // The kind starts as a tuple and is corrected once the contents are known. The commas are
  // children too, so `(p,)` has two children and stays a tuple, while `(A | B)` has one.
  set_group_node(n, NodeKind::PatTuple, group);
  Parser in = sub(group);
  if (!in.parse_comma_separated(n, &Parser::parse_pat)) return false;
  // `(p)` groups; `(p,)`, `()` and `(..)` are tuples.
  if (n.children.size() == 1 && n.children[0].kind != NodeKind::PatRest) n.kind = NodeKind::PatParen;
  return true;
}

bool Parser::parse_pat_slice(Node& n, const TokenTree& group) {
  set_group_node(n, NodeKind::PatSlice, group);
  Parser in = sub(group);
  return in.parse_comma_separated(n, &Parser::parse_pat);
}

// The node holds only the parenthesised part and stands after the path in its parent. One element
// without a comma stays a body here, unlike in parse_pat_paren.
bool Parser::parse_pat_tuple_struct_body(Node& n, const TokenTree& group) {
  set_group_node(n, NodeKind::PatTupleStructBody, group);
  Parser in = sub(group);
  return in.parse_comma_separated(n, &Parser::parse_pat);
}

bool Parser::parse_pat_struct_body(Node& body, const TokenTree& group) {
  set_group_node(body, NodeKind::PatStructBody, group);
  Parser in = sub(group);
  while (!in.at_end()) {
    // A field's attributes go first into its node; those of a `..` stand in the body.
    Node& field = add_child(body);
    if (!in.read_outer_attrs(field)) return false;
    if (in.peek_punct("..") && !in.peek_punct("..=")) {
      // `field` refers to the node removed here and must not be used afterwards.
      pat_hoist_last(body);
      Node& rest = add_child(body);
      rest.kind = NodeKind::PatRest;
      in.take_into(rest, 2);
      // The `..` has to come last: `{ a, .. }` passes, while `{ .., a }` and a comma after the
      // dots fail.
      return in.expect_done();
    }
    if (!in.parse_field_pat(field)) return false;
    // The comma may be left out only after the last field. A trailing comma is taken below, and
    // the loop then ends at its condition.
    if (in.at_end()) break;
    if (!in.expect(body, ',')) return false;
  }
  return true;
}

bool Parser::parse_field_pat(Node& f) {
  f.kind = NodeKind::FieldPat;
  const TokenTree* t = peek();
  bool named = (pat_index_literal(t) || (t && t->is_ident() && !is_reserved(t->keyword))) && peek_lone(':', ':', 1);
  // Without a name and colon the field is shorthand, such as `x` or `ref mut x`, and binds a
  // variable of the field's name.
  if (!named) return parse_pat_ident(add_child(f));
  take_into(f, 2);
  // Alternatives are allowed without parentheses here, as in `x: A | B`.
  return parse_pat(add_child(f));
}

// Works like parse_item_group: the contents must be exactly one pattern, and bump() moves the
// outer parser past the group only on success.
bool Parser::parse_pat_group(Node& g, const TokenTree& group) {
  set_group_node(g, NodeKind::PatGroup, group);
  Parser in = sub(group);
  if (!in.parse_pat(add_child(g)) || !in.expect_done()) return false;
  bump();
  return true;
}

}  // namespace fastmoor::syntax
