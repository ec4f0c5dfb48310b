// Types and bounds.
#include "syntax/parser.h"

namespace fastmoor::syntax {

Result<Node> Parser::parse_type() { return parse_type_impl(true); }
Result<Node> Parser::parse_type_no_bounds() { return parse_type_impl(false); }

Result<Node> Parser::parse_return_type(bool allow_plus) {
  Node ret(NodeKind::ReturnType);
  if (!peek_punct("->")) return ret;
  ret.children.reserve(3);
  FM_CHECK(expect_punct(ret, "->"));
  FM_PUSH(ret, parse_type_impl(allow_plus));
  return ret;
}

// Every branch is a function of its own: unoptimised builds give each local of
// a function its own stack slot, and a type nests through this one function per
// level, so it keeps a small frame (see scripts/stack-depth.sh).
Result<Node> Parser::parse_type_impl(bool allow_plus) {
  DepthGuard guard(*this);
  if (!guard.ok()) return guard.error();
  const TokenTree* t = peek();
  if (!t) {
    return error_here(Diag::ExpectedType);
  }
  if (t->is_group(Delimiter::None)) return parse_type_group();
  if (t->is_group(Delimiter::Parenthesis)) return parse_type_paren(allow_plus);
  if (t->is_group(Delimiter::Bracket)) return parse_type_bracket();
  if (t->is_punct('&')) return parse_type_ref();
  if (t->is_punct('*')) return parse_type_ptr();
  if (t->is_punct('!') || t->is(Keyword::Underscore)) return parse_type_leaf(t->is_punct('!') ? NodeKind::TypeNever : NodeKind::TypeInfer);
  if (t->is(Keyword::Impl)) return parse_type_bounds(NodeKind::TypeImplTrait, true, allow_plus);
  if (t->is(Keyword::Dyn) && dyn_starts_trait_object()) return parse_type_bounds(NodeKind::TypeTraitObject, true, allow_plus);
  if (t->is(Keyword::Fn) || t->is(Keyword::Unsafe) || t->is(Keyword::Extern)) return parse_fn_type(Node(NodeKind::TypeFn));
  if (t->is(Keyword::For)) return parse_type_for(allow_plus);
  if (t->is_punct('?')) return parse_type_bounds(NodeKind::TypeTraitObject, false, allow_plus);
  if (t->is_punct('<') || t->is_ident() || t->is_punct(':')) return parse_type_path(allow_plus);
  return error_here(Diag::ExpectedType);
}

Result<Node> Parser::parse_type_leaf(NodeKind kind) {
  Node n(kind);
  take_into(n);
  return n;
}

Result<Node> Parser::parse_type_bounds(NodeKind kind, bool keyword, bool allow_plus) {
  Node n(kind);
  if (keyword) take_into(n);
  FM_CHECK(parse_bounds(n, allow_plus));
  return n;
}

Result<Node> Parser::parse_type_group() {
  const TokenTree& t = take_group();
  Node g = group_node(NodeKind::TypeGroup, t);
  Parser in = sub(t);
  FM_PUSH(g, in.parse_type());
  FM_CHECK(in.expect_end());
  return g;
}

Result<Node> Parser::parse_type_paren(bool allow_plus) {
  const TokenTree& grp = take_group();
  Parser in = sub(grp);
  if (grp.stream.empty()) {
    return group_node(NodeKind::TypeTuple, grp);
  }
  FM_TRY(Node&& first, in.parse_type());
  if (in.at_end()) {
    bool first_is_path = first.kind == NodeKind::TypePath;
    Node paren = group_node(NodeKind::TypeParen, grp);
    paren.children.push_back(std::move(first));
    // `(Trait) + Send` is a trait object with a parenthesised first bound.
    if (allow_plus && peek_punct("+") && first_is_path) {
      Node obj(NodeKind::TypeTraitObject);
      Node bound = group_node(NodeKind::ParenBound, grp);
      Node tb(NodeKind::TraitBound);
      tb.children = std::move(paren.children[0].children);
      bound.children.push_back(std::move(tb));
      obj.children.push_back(std::move(bound));
      while (peek_punct("+")) {
        FM_CHECK(expect_punct(obj, "+"));
        if (at_end() || peek_punct(",") || peek_punct(">") || peek_punct("=")) break;
        FM_PUSH(obj, parse_bound());
      }
      return obj;
    }
    return paren;
  }
  Node tuple = group_node(NodeKind::TypeTuple, grp);
  tuple.children.push_back(std::move(first));
  while (!in.at_end()) {
    FM_CHECK(in.expect_punct(tuple, ","));
    if (in.at_end()) break;
    FM_PUSH(tuple, in.parse_type());
  }
  return tuple;
}

Result<Node> Parser::parse_type_bracket() {
  const TokenTree& grp = take_group();
  Parser in = sub(grp);
  FM_TRY(Node&& elem, in.parse_type());
  Node n = group_node(in.at_end() ? NodeKind::TypeSlice : NodeKind::TypeArray, grp);
  n.children.push_back(std::move(elem));
  if (n.kind == NodeKind::TypeSlice) return n;
  FM_CHECK(in.expect_punct(n, ";"));
  FM_PUSH(n, in.parse_expr());
  FM_CHECK(in.expect_end());
  return n;
}

Result<Node> Parser::parse_type_ref() {
  Node r(NodeKind::TypeRef);
  r.children.reserve(4);
  take_into(r);
  // `&&T` is a reference to a reference.
  if (peek_punct("&")) {
    FM_PUSH(r, parse_type_no_bounds());
    return r;
  }
  if (peek_lifetime()) FM_PUSH(r, parse_lifetime());
  eat_keyword(r, Keyword::Mut);
  FM_PUSH(r, parse_type_no_bounds());
  return r;
}

Result<Node> Parser::parse_type_ptr() {
  Node p(NodeKind::TypePtr);
  p.children.reserve(3);
  take_into(p);
  if (!eat_keyword(p, Keyword::Const) && !eat_keyword(p, Keyword::Mut)) {
    return error_here(Diag::ExpectedRawPointerMutability);
  }
  FM_PUSH(p, parse_type_no_bounds());
  return p;
}

Result<Node> Parser::parse_type_for(bool allow_plus) {
  Node head(NodeKind::TypeFn);
  FM_PUSH(head, parse_bound_lifetimes());
  if (peek(Keyword::Fn) || peek(Keyword::Unsafe) || peek(Keyword::Extern)) return parse_fn_type(std::move(head));
  // `for<'a> Trait<'a>`: a trait object written without `dyn`.
  Node obj(NodeKind::TypeTraitObject);
  Node bound(NodeKind::TraitBound);
  bound.children.push_back(std::move(head.children[0]));
  FM_PUSH(bound, parse_path(PathStyle::Type));
  obj.children.push_back(std::move(bound));
  while (allow_plus && peek_punct("+")) {
    FM_CHECK(expect_punct(obj, "+"));
    FM_PUSH(obj, parse_bound());
  }
  return obj;
}

Result<Node> Parser::parse_type_path(bool allow_plus) {
  Node tp(NodeKind::TypePath);
  FM_CHECK(parse_qpath_into(tp, PathStyle::Type));
  if (peek_punct("!") && tp.children.size() == 1 && !peek_punct("!=")) return parse_type_macro(tp.children[0]);
  // `Trait + Send` without `dyn` (2015 style trait object).
  if (allow_plus && peek_punct("+") && tp.children.size() == 1) return parse_bare_trait_object(tp.children[0]);
  return tp;
}

Result<Node> Parser::parse_type_macro(Node& path) {
  Node mac(NodeKind::TypeMacro);
  FM_PUSH(mac, parse_macro_invocation(std::move(path)));
  return mac;
}

Result<Node> Parser::parse_bare_trait_object(Node& path) {
  Node obj(NodeKind::TypeTraitObject);
  Node bound(NodeKind::TraitBound);
  bound.children.push_back(std::move(path));
  obj.children.push_back(std::move(bound));
  while (peek_punct("+")) {
    FM_CHECK(expect_punct(obj, "+"));
    if (at_end() || peek_punct(",") || peek_punct(">") || peek_punct("=")) break;
    FM_PUSH(obj, parse_bound());
  }
  return obj;
}

bool Parser::dyn_starts_trait_object() const {
  // `dyn` is the keyword when a bound follows; otherwise a 2015-edition type
  // named `dyn` (`Vec<dyn>`, `impl A for dyn where ..`). `dyn ::a::Tr` stays a
  // trait object, as from 2018 on. A bound starts with a path, so no keyword
  // but the path's own (`self`, `crate`, ..) and the `for` of `for<'a>` do.
  const TokenTree* n = peek(1);
  if (!n) return false;
  if (n->is_ident())
    return !is_reserved(n->keyword) || n->is(Keyword::For) || n->is(Keyword::SelfValue) ||
           n->is(Keyword::SelfType) || n->is(Keyword::Super) || n->is(Keyword::Crate);
  if (n->is_group(Delimiter::None) || n->is_group(Delimiter::Parenthesis)) return true;
  return n->is_punct('?') || n->is_punct('~') || peek_punct("::", 1) || peek_lifetime(1);
}

Result<Node> Parser::parse_fn_type(Node fn) {
  eat_keyword(fn, Keyword::Unsafe);
  if (peek(Keyword::Extern)) FM_PUSH(fn, parse_abi());
  FM_CHECK(expect_keyword(fn, Keyword::Fn));
  if (!peek_group(Delimiter::Parenthesis)) {
    return error_expected("(");
  }
  const TokenTree& g = take_group();
  Node args = group_node(NodeKind::FnTypeArgs, g);
  Parser in = sub(g);
  while (!in.at_end()) {
    Node arg(NodeKind::BareFnArg);
    FM_CHECK(in.parse_outer_attrs(arg));
    if (in.peek_punct("...")) {
      arg.kind = NodeKind::Variadic;
      FM_CHECK(in.expect_punct(arg, "..."));
    } else {
      if ((in.peek_plain_ident() || in.peek(Keyword::Underscore)) && in.peek_punct(":", 1) && !in.peek_punct("::", 1)) {
        in.take_into(arg);
        FM_CHECK(in.expect_punct(arg, ":"));
      }
      FM_PUSH(arg, in.parse_type());
    }
    args.children.push_back(std::move(arg));
    if (in.at_end()) break;
    FM_CHECK(in.expect_punct(args, ","));
  }
  fn.children.push_back(std::move(args));
  FM_TRY(Node&& ret, parse_return_type(false));
  if (!ret.empty()) fn.children.push_back(std::move(ret));
  return fn;
}

Status Parser::parse_bounds(Node& into, bool allow_plus) {
  // A leading `+` is tolerated, as rustc does.
  for (;;) {
    FM_PUSH(into, parse_bound());
    if (!allow_plus || !peek_punct("+")) return std::nullopt;
    FM_CHECK(expect_punct(into, "+"));
    // A trailing `+` ends the list.
    const TokenTree* t = peek();
    if (!t || t->is_punct(',') || t->is_punct('>') || t->is_punct('=') || t->is_punct(';') ||
        t->is_group(Delimiter::Brace) || t->is(Keyword::Where) || t->is_punct('{'))
      return std::nullopt;
  }
  return std::nullopt;
}

Result<Node> Parser::parse_bound() {
  if (peek_lifetime()) return parse_lifetime();
  // Precise capturing: `use<'a, T>`.
  if (peek(Keyword::Use) && peek_punct("<", 1)) {
    Node n(NodeKind::Verbatim);
    take_into(n);
    FM_PUSH(n, parse_angle_args(false));
    return n;
  }
  if (peek_group(Delimiter::Parenthesis)) {
    // `((Trait))`: the one way a bound nests in a bound without a type between.
    DepthGuard guard(*this);
    if (!guard.ok()) return guard.error();
    const TokenTree& g = take_group();
    Node paren = group_node(NodeKind::ParenBound, g);
    Parser in = sub(g);
    FM_PUSH(paren, in.parse_bound());
    FM_CHECK(in.expect_end());
    return paren;
  }
  Node tb(NodeKind::TraitBound);
  if (peek_punct("?")) take_into(tb);
  else if (peek_punct("~") && peek(Keyword::Const, 1)) {
    take_into(tb);
    take_into(tb);
  } else if (peek(Keyword::Const) || peek(Keyword::Async)) {
    take_into(tb);
  }
  if (peek(Keyword::For)) FM_PUSH(tb, parse_bound_lifetimes());
  if (peek_group(Delimiter::None)) {
    const TokenTree& g = take_group();
    Node wrapped = group_node(NodeKind::TypeGroup, g);
    Parser in = sub(g);
    FM_PUSH(wrapped, in.parse_type());
    FM_CHECK(in.expect_end());
    tb.children.push_back(std::move(wrapped));
    return tb;
  }
  FM_PUSH(tb, parse_path(PathStyle::Type));
  return tb;
}

Result<Node> Parser::parse_bound_lifetimes() {
  Node bl(NodeKind::BoundLifetimes);
  FM_CHECK(expect_keyword(bl, Keyword::For));
  FM_CHECK(expect_punct(bl, "<"));
  while (!peek_punct(">")) {
    Node param(NodeKind::LifetimeParam);
    FM_CHECK(parse_outer_attrs(param));
    FM_PUSH(param, parse_lifetime());
    if (eat_punct(param, ":")) {
      while (peek_lifetime()) {
        FM_PUSH(param, parse_lifetime());
        if (!eat_punct(param, "+")) break;
      }
    }
    bl.children.push_back(std::move(param));
    if (peek_punct(">")) break;
    FM_CHECK(expect_punct(bl, ","));
  }
  FM_CHECK(expect_punct(bl, ">"));
  return bl;
}

}  // namespace fastmoor::syntax
