// Types and bounds.
#include "syntax/parser.h"

namespace fastmoor::syntax {

// Turns the tokens of a type or a bound into nodes, choosing the production from the next token
// and, for `dyn`, from the one after it. Nested types come back through `parse_type_impl`, which
// counts the depth. `allow_plus` travels down with the call and decides whether a `+` continues
// the type or is left for the caller. Several productions first assume the simpler form, then
// change the node's kind or wrap it in place once later tokens show otherwise.
bool Parser::parse_type(Node& out) { return parse_type_impl(out, true); }
bool Parser::parse_type_no_bounds(Node& out) { return parse_type_impl(out, false); }

// Without an arrow the node stays an empty ReturnType and the call succeeds.
// `parse_return_type_into` tests for the arrow first, so it adds no child at all in that case.
bool Parser::parse_return_type(Node& ret, bool allow_plus) {
  ret.kind = NodeKind::ReturnType;
  if (!peek_punct("->")) return true;
  ret.children.reserve(3);
  take_into(ret, 2);
  return parse_type_impl(add_child(ret), allow_plus);
}

bool Parser::parse_return_type_into(Node& into, bool allow_plus) {
  if (!peek_punct("->")) return true;
  return parse_return_type(add_child(into), allow_plus);
}

// Every branch is a function of its own: unoptimised builds give each local of
// a function its own stack slot, and a type nests through this one function per
// level, so it keeps a small frame (see scripts/stack-depth.sh).
bool Parser::parse_type_impl(Node& out, bool allow_plus) {
  // A refused `enter` has already counted its level back, so this exit must not call `leave`.
  if (!enter()) return false;
  bool ok;
  const TokenTree* t = peek();
  if (!t) ok = fail(Diag::ExpectedType);
  // Most types are paths that start with a plain name: tested first.
  else if (t->kind == TokenKind::Ident && t->keyword == Keyword::None) ok = parse_type_path(out, allow_plus);
  else if (t->is_group(Delimiter::None)) ok = parse_type_group(out);
  else if (t->is_group(Delimiter::Parenthesis)) ok = parse_type_paren(out, allow_plus);
  else if (t->is_group(Delimiter::Bracket)) ok = parse_type_bracket(out);
  else if (t->is_punct('&')) ok = parse_type_ref(out);
  else if (t->is_punct('*')) ok = parse_type_ptr(out);
  else if (t->is_punct('!')) ok = parse_type_leaf(out, NodeKind::TypeNever);
  else if (t->is(Keyword::Underscore)) ok = parse_type_leaf(out, NodeKind::TypeInfer);
  else if (t->is(Keyword::Impl)) ok = parse_type_bounds(out, NodeKind::TypeImplTrait, true, allow_plus);
  else if (t->is(Keyword::Dyn) && dyn_starts_trait_object())
    ok = parse_type_bounds(out, NodeKind::TypeTraitObject, true, allow_plus);
  else if (t->is(Keyword::Fn) || t->is(Keyword::Unsafe) || t->is(Keyword::Extern)) ok = parse_fn_type(out);
  else if (t->is(Keyword::For)) ok = parse_type_for(out, allow_plus);
  else if (t->is_punct('?')) ok = parse_type_bounds(out, NodeKind::TypeTraitObject, false, allow_plus);
  else if (t->is_punct('<') || t->is_ident() || t->is_punct(':')) ok = parse_type_path(out, allow_plus);
  else ok = fail(Diag::ExpectedType);
  // Reached on success and failure alike, which is why the branches store `ok` instead of
  // returning: an early return would leave the shared depth one too high.
  leave();
  return ok;
}

bool Parser::parse_type_leaf(Node& n, NodeKind kind) {
  n.kind = kind;
  take_into(n);
  return true;
}

bool Parser::parse_type_bounds(Node& n, NodeKind kind, bool keyword, bool allow_plus) {
  n.kind = kind;
  // `?Sized + B` has no keyword; its `?` is left for `parse_bound`, which takes it as the bound's
  // modifier.
  if (keyword) take_into(n);
  return parse_bounds(n, allow_plus);
}

bool Parser::parse_type_group(Node& g) {
  const TokenTree& t = take_group();
  set_group_node(g, NodeKind::TypeGroup, t);
  Parser in = sub(t);
  // The group must hold exactly one type, so tokens left after it are an error.
  return in.parse_type(add_child(g)) && in.expect_done();
}

bool Parser::parse_type_paren(Node& out, bool allow_plus) {
  const TokenTree& grp = take_group();
  Parser in = sub(grp);
  set_group_node(out, NodeKind::TypeTuple, grp);
  // `()` ends here as a TypeTuple without children.
  if (grp.stream.empty()) return true;
  Node& first = add_child(out);
  if (!in.parse_type(first)) return false;
  // A comma after the first type makes a tuple: `(A,)` keeps TypeTuple with the type and the comma
  // as children, while `(A)` falls through and becomes TypeParen.
  if (!in.at_end()) {
    while (!in.at_end()) {
      if (!in.expect(out, ',')) return false;
      if (in.at_end()) break;
      if (!in.parse_type(add_child(out))) return false;
    }
    return true;
  }
  out.kind = NodeKind::TypeParen;
  // `(Trait) + Send` is a trait object with a parenthesised first bound.
  if (!allow_plus || !peek_punct('+') || first.kind != NodeKind::TypePath) return true;
  // For `(Trait) + Send` the inner path becomes a TraitBound and the parentheses a ParenBound.
  // Both kinds are set before wrapping, because afterwards `out` names the new outer
  // TypeTraitObject.
  first.kind = NodeKind::TraitBound;
  out.kind = NodeKind::ParenBound;
  wrap_node(out, NodeKind::TypeTraitObject);
  return parse_more_bounds(out);
}

// Starts at a `+`, the first bound being in `obj` already, whereas `parse_bounds` starts at a
// bound. With no `+` it adds nothing and succeeds.
bool Parser::parse_more_bounds(Node& obj) {
  while (peek_punct('+')) {
    take_into(obj);
    // A trailing `+` is kept and ends the list when the input ends or one of these tokens follows.
    if (at_end() || peek_punct(',') || peek_punct('>') || peek_punct('=')) break;
    if (!parse_bound(add_child(obj))) return false;
  }
  return true;
}

bool Parser::parse_type_bracket(Node& n) {
  const TokenTree& grp = take_group();
  Parser in = sub(grp);
  set_group_node(n, NodeKind::TypeSlice, grp);
  if (!in.parse_type(add_child(n))) return false;
  // `[T]` is finished here. In `[u8; 4]` the `;` is still unread, so the slice becomes a TypeArray
  // with the element type, the `;` and the length as children.
  if (in.at_end()) return true;
  n.kind = NodeKind::TypeArray;
  return in.expect(n, ';') && in.parse_expr(add_child(n)) && in.expect_done();
}

// The target is parsed without bounds, so in `&A + B` the `+ B` is not taken into the reference.
// For `&&T` one `&` is taken per level, giving a TypeRef inside a TypeRef.
bool Parser::parse_type_ref(Node& r) {
  r.kind = NodeKind::TypeRef;
  r.children.reserve(4);
  take_into(r);
  // `&&T` is a reference to a reference.
  if (peek_punct('&')) return parse_type_no_bounds(add_child(r));
  // The lifetime is optional: only one that is present and does not parse is an error.
  if (peek_lifetime() && !parse_lifetime(add_child(r))) return false;
  eat_keyword(r, Keyword::Mut);
  return parse_type_no_bounds(add_child(r));
}

bool Parser::parse_type_ptr(Node& p) {
  p.kind = NodeKind::TypePtr;
  p.children.reserve(3);
  take_into(p);
  // One of the two keywords is required, so `*T` fails here.
  if (!eat_keyword(p, Keyword::Const) && !eat_keyword(p, Keyword::Mut)) return fail(Diag::ExpectedRawPointerMutability);
  return parse_type_no_bounds(add_child(p));
}

bool Parser::parse_type_for(Node& out, bool allow_plus) {
  out.kind = NodeKind::TypeFn;
  if (!parse_bound_lifetimes(add_child(out))) return false;
  // `parse_fn_type` goes on filling the same node, which already holds the `for<..>` as its first
  // child.
  if (peek_any(kKeywordSet<Keyword::Fn, Keyword::Unsafe, Keyword::Extern>)) return parse_fn_type(out);
  // `for<'a> Trait<'a>`: a trait object written without `dyn`.
  out.kind = NodeKind::TraitBound;
  if (!parse_path(add_child(out), PathStyle::Type)) return false;
  wrap_node(out, NodeKind::TypeTraitObject);
  while (allow_plus && peek_punct('+')) {
    take_into(out);
    if (!parse_bound(add_child(out))) return false;
  }
  return true;
}

bool Parser::parse_type_path(Node& tp, bool allow_plus) {
  tp.kind = NodeKind::TypePath;
  if (!parse_qpath_into(tp, PathStyle::Type)) return false;
  // The macro and bare trait object forms below start from a plain path, which must be the only
  // child; `parse_macro_invocation` relies on that too.
  if (tp.children.size() != 1) return true;
  // `m!(..)` ends up as a TypeMacro around a Macro around the path. A `!` glued to `=` is the
  // operator `!=` and starts no macro.
  if (peek_lone('!', '=')) {
    tp.kind = NodeKind::Macro;
    if (!parse_macro_invocation(tp)) return false;
    wrap_node(tp, NodeKind::TypeMacro);
    return true;
  }
  // `Trait + Send` without `dyn` (2015 style trait object).
  if (!allow_plus || !peek_punct('+')) return true;
  // `A + Send` becomes a TypeTraitObject holding the bound `A`, the `+` and the bound `Send`.
  tp.kind = NodeKind::TraitBound;
  wrap_node(tp, NodeKind::TypeTraitObject);
  return parse_more_bounds(tp);
}

bool Parser::dyn_starts_trait_object() const {
  // `dyn` is the keyword when a bound follows; otherwise a 2015-edition type
  // named `dyn` (`Vec<dyn>`, `impl A for dyn where ..`). `dyn ::a::Tr` stays a
  // trait object, as from 2018 on. A bound starts with a path, so no keyword
  // but the path's own (`self`, `crate`, ..) and the `for` of `for<'a>` do.
  const TokenTree* n = peek(1);
  // A false result sends `parse_type_impl` on to its path branch, which reads `dyn` as a name.
  if (!n) return false;
  if (n->is_ident())
    return !is_reserved(n->keyword) || keyword_in(n->keyword, kPathKeywords | kKeywordSet<Keyword::For>);
  if (n->is_group(Delimiter::None) || n->is_group(Delimiter::Parenthesis)) return true;
  return n->is_punct('?') || n->is_punct('~') || peek_punct("::", 1) || peek_lifetime(1);
}

// The qualifiers are accepted in one order only: `unsafe`, then `extern` with its ABI, then `fn`.
bool Parser::parse_fn_type(Node& fn) {
  fn.kind = NodeKind::TypeFn;
  eat_keyword(fn, Keyword::Unsafe);
  if (peek(Keyword::Extern) && !parse_abi(add_child(fn))) return false;
  if (!expect_keyword(fn, Keyword::Fn)) return false;
  if (!peek_group(Delimiter::Parenthesis)) return fail_expected("(");
  const TokenTree& g = take_group();
  // `args` refers to a child of `fn`, so it is filled completely before the return type is
  // appended, which could reallocate the children.
  Node& args = add_child(fn);
  set_group_node(args, NodeKind::FnTypeArgs, g);
  Parser in = sub(g);
  while (!in.at_end()) {
    Node& arg = add_child(args);
    arg.kind = NodeKind::BareFnArg;
    if (!in.read_outer_attrs(arg)) return false;
    if (in.peek_punct("...")) {
      arg.kind = NodeKind::Variadic;
      in.take_into(arg, 3);
    } else {
      // The lone colon tells a parameter name from a path: in `x: T` the name and colon are taken,
      // while `a::B` is left whole for `parse_type`.
      if ((in.peek_plain_ident() || in.peek(Keyword::Underscore)) && in.peek_lone(':', ':', 1)) {
        in.take_into(arg, 2);
      }
      if (!in.parse_type(add_child(arg))) return false;
    }
    if (in.at_end()) break;
    if (!in.expect(args, ',')) return false;
  }
  // Bounds are off in the return type, so a `+` after `fn() -> A` is left to the caller.
  return parse_return_type_into(fn, false);
}

bool Parser::parse_bounds(Node& into, bool allow_plus) {
  // A leading `+` is tolerated, as rustc does.
  for (;;) {
    // At least one bound is required, so an empty list fails here.
    if (!parse_bound(add_child(into))) return false;
    if (!allow_plus || !peek_punct('+')) return true;
    take_into(into);
    // A trailing `+` ends the list.
    if (at_end() || peek_punct_in(",>=;{") || peek_group(Delimiter::Brace) || peek(Keyword::Where)) return true;
  }
}

bool Parser::parse_bound(Node& out) {
  if (peek_lifetime()) return parse_lifetime(out);
  // Precise capturing: `use<'a, T>`.
  if (peek(Keyword::Use) && peek_punct('<', 1)) {
    out.kind = NodeKind::Verbatim;
    take_into(out);
    return parse_angle_args(add_child(out), false);
  }
  if (peek_group(Delimiter::Parenthesis)) {
    // `((Trait))`: the one way a bound nests in a bound without a type between.
    if (!enter()) return false;
    // This recursion does not pass through `parse_type_impl`, so it counts its own level, and
    // `leave` must run whether or not the inner bound parsed.
    const TokenTree& g = take_group();
    set_group_node(out, NodeKind::ParenBound, g);
    Parser in = sub(g);
    bool ok = in.parse_bound(add_child(out)) && in.expect_done();
    leave();
    return ok;
  }
  out.kind = NodeKind::TraitBound;
  // At most one modifier is taken, and it comes before any `for<..>`: `?Tr`, `~const Tr`, `const
  // Tr` or `async Tr`.
  if (peek_punct('?')) {
    take_into(out);
  } else if (peek_punct('~') && peek(Keyword::Const, 1)) {
    take_into(out, 2);
  } else if (peek(Keyword::Const) || peek(Keyword::Async)) {
    take_into(out);
  }
  if (peek(Keyword::For) && !parse_bound_lifetimes(add_child(out))) return false;
  // An invisible group stands in for the path. Its content is read as a whole type and kept in a
  // TypeGroup inside the TraitBound.
  if (peek_group(Delimiter::None)) {
    const TokenTree& g = take_group();
    Node& wrapped = add_child(out);
    set_group_node(wrapped, NodeKind::TypeGroup, g);
    Parser in = sub(g);
    return in.parse_type(add_child(wrapped)) && in.expect_done();
  }
  return parse_path(add_child(out), PathStyle::Type);
}

// Accepts an empty list and a trailing `+`: for `'b +` the loop takes both tokens, finds no
// further lifetime and succeeds.
bool Parser::parse_lifetime_bounds(Node& into) {
  while (peek_lifetime()) {
    if (!parse_lifetime(add_child(into))) return false;
    if (!eat_punct(into, '+')) break;
  }
  return true;
}

bool Parser::parse_bound_lifetimes(Node& bl) {
  bl.kind = NodeKind::BoundLifetimes;
  if (!expect_keyword(bl, Keyword::For) || !expect(bl, '<')) return false;
  while (!peek_punct('>')) {
    Node& param = add_child(bl);
    param.kind = NodeKind::LifetimeParam;
    if (!read_outer_attrs(param) || !parse_lifetime(add_child(param))) return false;
    // The `:` and the bounds go into the parameter's own node, so in `for<'a: 'b, 'c>` only the
    // commas and brackets are direct tokens of `bl`.
    if (eat_punct(param, ':') && !parse_lifetime_bounds(param)) return false;
    // Together with the loop test this accepts both `for<>` and a comma before the `>`.
    if (peek_punct('>')) break;
    if (!expect(bl, ',')) return false;
  }
  return expect(bl, '>');
}

}  // namespace fastmoor::syntax
