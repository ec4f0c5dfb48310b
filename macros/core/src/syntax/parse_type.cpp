// Types and bounds.
#include "syntax/parser.h"

namespace fastmoor::syntax {

Node Parser::parse_type() { return parse_type_impl(true); }
Node Parser::parse_type_no_bounds() { return parse_type_impl(false); }

Node Parser::parse_return_type(bool allow_plus) {
  Node ret(NodeKind::ReturnType);
  if (!peek_punct("->")) return ret;
  ret.children.reserve(3);
  expect_punct(ret, "->");
  ret.children.push_back(parse_type_impl(allow_plus));
  return ret;
}

// Every branch is a function of its own: unoptimised builds give each local of
// a function its own stack slot, and a type nests through this one function per
// level, so it keeps a small frame (see scripts/stack-depth.sh).
Node Parser::parse_type_impl(bool allow_plus) {
  DepthGuard guard(*this);
  if (!guard.ok()) return Node(NodeKind::TypeInfer);
  const TokenTree* t = peek();
  if (!t) {
    fail_here("expected type");
    return Node(NodeKind::TypeInfer);
  }
  if (t->is_group(Delimiter::None)) return parse_type_group();
  if (t->is_group(Delimiter::Parenthesis)) return parse_type_paren(allow_plus);
  if (t->is_group(Delimiter::Bracket)) return parse_type_bracket();
  if (t->is_punct('&')) return parse_type_ref();
  if (t->is_punct('*')) return parse_type_ptr();
  if (t->is_punct('!') || t->is_ident("_")) return parse_type_leaf(t->is_punct('!') ? NodeKind::TypeNever : NodeKind::TypeInfer);
  if (t->is_ident("impl")) return parse_type_bounds(NodeKind::TypeImplTrait, true, allow_plus);
  if (t->is_ident("dyn") && dyn_starts_trait_object()) return parse_type_bounds(NodeKind::TypeTraitObject, true, allow_plus);
  if (t->is_ident("fn") || t->is_ident("unsafe") || t->is_ident("extern")) return parse_fn_type(Node(NodeKind::TypeFn));
  if (t->is_ident("for")) return parse_type_for(allow_plus);
  if (t->is_punct('?')) return parse_type_bounds(NodeKind::TypeTraitObject, false, allow_plus);
  if (t->is_punct('<') || t->is_ident() || t->is_punct(':')) return parse_type_path(allow_plus);
  fail_here("expected type");
  return Node(NodeKind::TypeInfer);
}

Node Parser::parse_type_leaf(NodeKind kind) {
  Node n(kind);
  take_into(n);
  return n;
}

Node Parser::parse_type_bounds(NodeKind kind, bool keyword, bool allow_plus) {
  Node n(kind);
  if (keyword) take_into(n);
  parse_bounds(n, allow_plus);
  return n;
}

Node Parser::parse_type_group() {
  const TokenTree* t = peek();
  Node g = group_node(NodeKind::TypeGroup, *t);
  Parser in = sub(*t);
  g.children.push_back(in.parse_type());
  in.expect_end();
  ++pos_;
  return g;
}

Node Parser::parse_type_paren(bool allow_plus) {
  const TokenTree& grp = *peek();
  Parser in = sub(grp);
  if (grp.stream.empty()) {
    ++pos_;
    return group_node(NodeKind::TypeTuple, grp);
  }
  Node first = in.parse_type();
  if (in.failed()) return first;
  if (in.at_end()) {
    ++pos_;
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
      while (peek_punct("+") && !failed()) {
        expect_punct(obj, "+");
        if (at_end() || peek_punct(",") || peek_punct(">") || peek_punct("=")) break;
        obj.children.push_back(parse_bound());
      }
      return obj;
    }
    return paren;
  }
  Node tuple = group_node(NodeKind::TypeTuple, grp);
  tuple.children.push_back(std::move(first));
  while (!in.at_end() && !in.failed()) {
    if (!in.expect_punct(tuple, ",")) break;
    if (in.at_end()) break;
    tuple.children.push_back(in.parse_type());
  }
  ++pos_;
  return tuple;
}

Node Parser::parse_type_bracket() {
  const TokenTree& grp = *peek();
  Parser in = sub(grp);
  Node elem = in.parse_type();
  if (in.failed()) return elem;
  ++pos_;
  Node n = group_node(in.at_end() ? NodeKind::TypeSlice : NodeKind::TypeArray, grp);
  n.children.push_back(std::move(elem));
  if (n.kind == NodeKind::TypeSlice) return n;
  in.expect_punct(n, ";");
  n.children.push_back(in.parse_expr());
  in.expect_end();
  return n;
}

Node Parser::parse_type_ref() {
  Node r(NodeKind::TypeRef);
  r.children.reserve(4);
  take_into(r);
  // `&&T` is a reference to a reference.
  if (peek_punct("&")) {
    r.children.push_back(parse_type_no_bounds());
    return r;
  }
  if (peek_lifetime()) r.children.push_back(parse_lifetime());
  eat_keyword(r, "mut");
  r.children.push_back(parse_type_no_bounds());
  return r;
}

Node Parser::parse_type_ptr() {
  Node p(NodeKind::TypePtr);
  p.children.reserve(3);
  take_into(p);
  if (!eat_keyword(p, "const") && !eat_keyword(p, "mut")) {
    fail_here("expected `mut` or `const` keyword in raw pointer type");
    return p;
  }
  p.children.push_back(parse_type_no_bounds());
  return p;
}

Node Parser::parse_type_for(bool allow_plus) {
  Node head(NodeKind::TypeFn);
  head.children.push_back(parse_bound_lifetimes());
  if (peek_ident("fn") || peek_ident("unsafe") || peek_ident("extern")) return parse_fn_type(std::move(head));
  // `for<'a> Trait<'a>`: a trait object written without `dyn`.
  Node obj(NodeKind::TypeTraitObject);
  Node bound(NodeKind::TraitBound);
  bound.children.push_back(std::move(head.children[0]));
  bound.children.push_back(parse_path(PathStyle::Type));
  obj.children.push_back(std::move(bound));
  while (allow_plus && peek_punct("+") && !failed()) {
    expect_punct(obj, "+");
    obj.children.push_back(parse_bound());
  }
  return obj;
}

Node Parser::parse_type_path(bool allow_plus) {
  Node tp(NodeKind::TypePath);
  parse_qpath_into(tp, PathStyle::Type);
  if (failed()) return tp;
  if (peek_punct("!") && tp.children.size() == 1 && !peek_punct("!=")) return parse_type_macro(tp.children[0]);
  // `Trait + Send` without `dyn` (2015 style trait object).
  if (allow_plus && peek_punct("+") && tp.children.size() == 1) return parse_bare_trait_object(tp.children[0]);
  return tp;
}

Node Parser::parse_type_macro(Node& path) {
  Node mac(NodeKind::TypeMacro);
  mac.children.push_back(parse_macro_invocation(std::move(path)));
  return mac;
}

Node Parser::parse_bare_trait_object(Node& path) {
  Node obj(NodeKind::TypeTraitObject);
  Node bound(NodeKind::TraitBound);
  bound.children.push_back(std::move(path));
  obj.children.push_back(std::move(bound));
  while (peek_punct("+") && !failed()) {
    expect_punct(obj, "+");
    if (at_end() || peek_punct(",") || peek_punct(">") || peek_punct("=")) break;
    obj.children.push_back(parse_bound());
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
    return !is_reserved(n->text) || n->is_ident("for") || n->is_ident("self") || n->is_ident("Self") ||
           n->is_ident("super") || n->is_ident("crate");
  if (n->is_group(Delimiter::None) || n->is_group(Delimiter::Parenthesis)) return true;
  return n->is_punct('?') || n->is_punct('~') || peek_punct("::", 1) || peek_lifetime(1);
}

Node Parser::parse_fn_type(Node fn) {
  eat_keyword(fn, "unsafe");
  if (peek_ident("extern")) fn.children.push_back(parse_abi());
  if (!expect_keyword(fn, "fn")) return fn;
  if (!peek_group(Delimiter::Parenthesis)) {
    fail_expected("(");
    return fn;
  }
  const TokenTree& g = *peek();
  Node args = group_node(NodeKind::FnTypeArgs, g);
  Parser in = sub(g);
  while (!in.at_end() && !in.failed()) {
    Node arg(NodeKind::BareFnArg);
    in.parse_outer_attrs(arg);
    if (in.peek_punct("...")) {
      arg.kind = NodeKind::Variadic;
      in.expect_punct(arg, "...");
    } else {
      if ((in.peek_plain_ident() || in.peek_ident("_")) && in.peek_punct(":", 1) && !in.peek_punct("::", 1)) {
        in.take_into(arg);
        in.expect_punct(arg, ":");
      }
      arg.children.push_back(in.parse_type());
    }
    args.children.push_back(std::move(arg));
    if (in.at_end() || in.failed()) break;
    in.expect_punct(args, ",");
  }
  if (failed()) return fn;
  ++pos_;
  fn.children.push_back(std::move(args));
  Node ret = parse_return_type(false);
  if (!ret.empty()) fn.children.push_back(std::move(ret));
  return fn;
}

void Parser::parse_bounds(Node& into, bool allow_plus) {
  // A leading `+` is tolerated, as rustc does.
  for (;;) {
    if (failed()) return;
    into.children.push_back(parse_bound());
    if (!allow_plus || !peek_punct("+")) return;
    expect_punct(into, "+");
    // A trailing `+` ends the list.
    const TokenTree* t = peek();
    if (!t || t->is_punct(',') || t->is_punct('>') || t->is_punct('=') || t->is_punct(';') ||
        t->is_group(Delimiter::Brace) || t->is_ident("where") || t->is_punct('{'))
      return;
  }
}

Node Parser::parse_bound() {
  if (peek_lifetime()) return parse_lifetime();
  // Precise capturing: `use<'a, T>`.
  if (peek_ident("use") && peek_punct("<", 1)) {
    Node n(NodeKind::Verbatim);
    take_into(n);
    n.children.push_back(parse_angle_args(false));
    return n;
  }
  if (peek_group(Delimiter::Parenthesis)) {
    // `((Trait))`: the one way a bound nests in a bound without a type between.
    DepthGuard guard(*this);
    if (!guard.ok()) return Node(NodeKind::TraitBound);
    const TokenTree& g = *peek();
    Node paren = group_node(NodeKind::ParenBound, g);
    Parser in = sub(g);
    paren.children.push_back(in.parse_bound());
    in.expect_end();
    ++pos_;
    return paren;
  }
  Node tb(NodeKind::TraitBound);
  if (peek_punct("?")) take_into(tb);
  else if (peek_punct("~") && peek_ident("const", 1)) {
    take_into(tb);
    take_into(tb);
  } else if (peek_ident("const") || peek_ident("async")) {
    take_into(tb);
  }
  if (peek_ident("for")) tb.children.push_back(parse_bound_lifetimes());
  if (peek_group(Delimiter::None)) {
    const TokenTree& g = *peek();
    Node wrapped = group_node(NodeKind::TypeGroup, g);
    Parser in = sub(g);
    wrapped.children.push_back(in.parse_type());
    in.expect_end();
    ++pos_;
    tb.children.push_back(std::move(wrapped));
    return tb;
  }
  tb.children.push_back(parse_path(PathStyle::Type));
  return tb;
}

Node Parser::parse_bound_lifetimes() {
  Node bl(NodeKind::BoundLifetimes);
  expect_keyword(bl, "for");
  expect_punct(bl, "<");
  while (!failed() && !peek_punct(">")) {
    Node param(NodeKind::LifetimeParam);
    parse_outer_attrs(param);
    param.children.push_back(parse_lifetime());
    if (eat_punct(param, ":")) {
      while (peek_lifetime() && !failed()) {
        param.children.push_back(parse_lifetime());
        if (!eat_punct(param, "+")) break;
      }
    }
    bl.children.push_back(std::move(param));
    if (peek_punct(">")) break;
    if (!expect_punct(bl, ",")) return bl;
  }
  expect_punct(bl, ">");
  return bl;
}

}  // namespace fastmoor::syntax
