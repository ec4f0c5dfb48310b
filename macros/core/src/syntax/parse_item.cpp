// Items: structs, enums, unions, impls, functions and every other item kind.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

bool is_fn_qualifier(const TokenTree* t) {
  return t && (t->is(Keyword::Const) || t->is(Keyword::Async) || t->is(Keyword::Unsafe) || t->is(Keyword::Extern) ||
               t->is(Keyword::Safe));
}

}  // namespace

bool Parser::peek_item_start() const {
  const TokenTree* t = peek();
  if (!t || !t->is_ident()) return false;
  // Most statements start with a plain name, which starts no item but one of a few contextual words.
  switch (t->keyword) {
    case Keyword::None:
      return false;
    case Keyword::Struct: case Keyword::Enum: case Keyword::Fn: case Keyword::Impl: case Keyword::Trait:
    case Keyword::Type: case Keyword::Mod: case Keyword::Use: case Keyword::Pub: case Keyword::Extern:
      return true;
    default:
      break;
  }
  // `const {}` and `static ||` are expressions.
  if (t->is(Keyword::Const)) return !peek_group(Delimiter::Brace, 1) && !peek_punct("|", 1) && !peek(Keyword::Move, 1);
  if (t->is(Keyword::Static)) return peek(Keyword::Mut, 1) || peek_plain_ident(1);
  if (t->is(Keyword::Unsafe)) return peek(Keyword::Fn, 1) || peek(Keyword::Impl, 1) || peek(Keyword::Trait, 1) ||
                                  peek(Keyword::Extern, 1) || peek(Keyword::Auto, 1) || peek(Keyword::Mod, 1);
  if (t->is(Keyword::Safe)) return peek(Keyword::Fn, 1) || peek(Keyword::Static, 1);
  if (t->is(Keyword::Async)) return peek(Keyword::Fn, 1) || peek(Keyword::Unsafe, 1);
  if (t->is(Keyword::Union)) return peek_plain_ident(1);
  if (t->is(Keyword::Auto)) return peek(Keyword::Trait, 1);
  if (t->is(Keyword::MacroRules)) return peek_punct("!", 1) && !peek_punct("!=", 1) && peek_plain_ident(2);
  if (t->is(Keyword::Macro)) return peek_plain_ident(1);
  if (t->is(Keyword::Default)) return peek(Keyword::Fn, 1) || peek(Keyword::Impl, 1) || peek(Keyword::Unsafe, 1);
  return false;
}

Result<Node> Parser::parse_derive_input() {
  Node item(NodeKind::ItemStruct);
  FM_CHECK(parse_outer_attrs(item));
  FM_PUSH(item, parse_visibility());
  if (peek(Keyword::Struct)) {
    item.kind = NodeKind::ItemStruct;
  } else if (peek(Keyword::Enum)) {
    item.kind = NodeKind::ItemEnum;
  } else if (peek(Keyword::Union)) {
    item.kind = NodeKind::ItemUnion;
  } else {
    return error_here(Diag::ExpectedDeriveInput);
  }
  take_into(item);
  FM_CHECK(expect_ident(item));
  FM_PUSH(item, parse_generics());
  if (item.kind == NodeKind::ItemStruct) {
    FM_TRY(Node&& where, parse_where_clause());
    if (where.empty() && peek_group(Delimiter::Parenthesis)) {
      FM_PUSH(item, parse_fields_unnamed(take_group()));
      FM_PUSH(item, parse_where_clause());
      FM_CHECK(expect_punct(item, ";"));
    } else if (peek_group(Delimiter::Brace)) {
      item.children.push_back(std::move(where));
      FM_PUSH(item, parse_fields_named(take_group()));
    } else {
      bool no_where = where.empty();
      item.children.push_back(std::move(where));
      if (!peek_punct(";")) {
        return error_here(no_where ? Diag::ExpectedAfterStructName : Diag::ExpectedAfterWhereClause);
      }
      FM_CHECK(expect_punct(item, ";"));
    }
    return item;
  }
  FM_PUSH(item, parse_where_clause());
  if (!peek_group(Delimiter::Brace)) {
    return error_expected("{");
  }
  if (item.kind == NodeKind::ItemEnum) {
    FM_PUSH(item, parse_enum_body(take_group()));
  } else {
    FM_PUSH(item, parse_fields_named(take_group()));
  }
  return item;
}

Result<Node> Parser::parse_fields_named(const TokenTree& group) {
  Node fields = group_node(NodeKind::FieldsNamed, group);
  Parser in = sub(group);
  FM_CHECK(in.parse_comma_separated(fields, [](Parser& p) { return p.parse_field(true); }));
  return fields;
}

Result<Node> Parser::parse_fields_unnamed(const TokenTree& group) {
  Node fields = group_node(NodeKind::FieldsUnnamed, group);
  Parser in = sub(group);
  FM_CHECK(in.parse_comma_separated(fields, [](Parser& p) { return p.parse_field(false); }));
  return fields;
}

Result<Node> Parser::parse_field(bool named) {
  Node field(NodeKind::Field);
  FM_CHECK(parse_outer_attrs(field));
  FM_PUSH(field, parse_visibility());
  if (named) {
    // rustc refuses `_` as a field name (unnamed fields were never stabilised).
    FM_CHECK(expect_ident(field));
    FM_CHECK(expect_punct(field, ":"));
  }
  FM_PUSH(field, parse_type());
  // Default field values: `a: u8 = 1`.
  if (named && peek_punct("=") && !peek_punct("==")) {
    Node def(NodeKind::Discriminant);
    FM_CHECK(expect_punct(def, "="));
    FM_PUSH(def, parse_expr());
    field.children.push_back(std::move(def));
  }
  return field;
}

Result<Node> Parser::parse_enum_body(const TokenTree& group) {
  Node body = group_node(NodeKind::EnumBody, group);
  Parser in = sub(group);
  FM_CHECK(in.parse_comma_separated(body, [](Parser& p) { return p.parse_variant(); }));
  return body;
}

Result<Node> Parser::parse_variant() {
  Node v(NodeKind::Variant);
  FM_CHECK(parse_outer_attrs(v));
  FM_TRY(Node&& vis, parse_visibility());
  if (!vis.empty()) v.children.push_back(std::move(vis));
  FM_CHECK(expect_ident(v));
  if (peek_group(Delimiter::Brace)) {
    FM_PUSH(v, parse_fields_named(take_group()));
  } else if (peek_group(Delimiter::Parenthesis)) {
    FM_PUSH(v, parse_fields_unnamed(take_group()));
  }
  if (peek_punct("=") && !peek_punct("==")) {
    Node d(NodeKind::Discriminant);
    FM_CHECK(expect_punct(d, "="));
    FM_PUSH(d, parse_expr());
    v.children.push_back(std::move(d));
  }
  return v;
}

// Impls nest through their bodies: the header is read by a function of its
// own, so that its locals take no stack while the body is parsed.
Result<Node> Parser::parse_item_impl(Node item) {
  FM_CHECK(parse_impl_header(item));
  if (!peek_group(Delimiter::Brace)) {
    return error_expected("{");
  }
  const TokenTree& g = take_group();
  Node body = group_node(NodeKind::ImplBody, g);
  Parser in = sub(g);
  FM_CHECK(in.parse_inner_attrs(body));
  while (!in.at_end()) FM_PUSH(body, in.parse_impl_item());
  item.children.push_back(std::move(body));
  return item;
}

Status Parser::parse_impl_header(Node& item) {
  item.kind = NodeKind::ItemImpl;
  eat_keyword(item, Keyword::Default);
  eat_keyword(item, Keyword::Unsafe);
  FM_CHECK(expect_keyword(item, Keyword::Impl));
  // `impl <T>` is generics, `impl <T as Trait>::X` a qualified self type.
  if (peek_punct("<") && !(peek_punct("<", 0) && (peek_punct("<", 1) || peek_punct("::", 1)))) {
    bool generics = peek_lifetime(1) || peek_punct(">", 1) || peek(Keyword::Const, 1) || peek_punct("#", 1) ||
                    (peek_plain_ident(1) && (peek_punct(":", 2) || peek_punct(",", 2) || peek_punct(">", 2) ||
                                             peek_punct("=", 2)));
    FM_PUSH(item, generics ? parse_generics() : Node(NodeKind::Generics));
  } else {
    item.children.push_back(Node(NodeKind::Generics));
  }
  eat_keyword(item, Keyword::Const);
  Node neg(NodeKind::Verbatim);
  // `impl !Trait for T` is negative; in `impl ! {}` the `!` is the never type.
  const TokenTree* after_bang = peek(1);
  bool negative = peek_punct("!") && !peek_punct("!=") && after_bang && !after_bang->is_group(Delimiter::Brace) &&
                  !after_bang->is(Keyword::For) && !after_bang->is(Keyword::Where);
  if (negative) take_into(neg);
  FM_TRY(Node&& first, parse_type());
  if (peek(Keyword::For)) {
    if (negative) item.children.push_back(std::move(neg.children[0]));
    // `impl $Trait for T` with a `$Trait:path` fragment: the trait path is the invisible group.
    if (first.kind == NodeKind::TypeGroup && first.children.size() == 1 &&
        first.children[0].kind == NodeKind::TypePath && first.children[0].children.size() == 1) {
      Node path = std::move(first.children[0].children[0]);
      first.kind = NodeKind::Path;
      first.children = std::move(path.children);
      Node wrapped(NodeKind::TypePath);
      wrapped.children.push_back(std::move(first));
      first = std::move(wrapped);
    }
    if (first.kind != NodeKind::TypePath || first.children.size() != 1) {
      return error_spanning(first.first_span(), first.last_span(), Diag::ExpectedTraitPath);
    }
    item.children.push_back(std::move(first.children[0]));  // the trait path
    take_into(item);                         // `for`
    FM_PUSH(item, parse_type());
  } else {
    if (negative) {
      return error_at(neg.children[0].token.span, Diag::NegativeInherentImpl);
    }
    item.children.push_back(std::move(first));
  }
  FM_PUSH(item, parse_where_clause());
  return std::nullopt;
}

Result<Node> Parser::parse_signature() {
  Node sig(NodeKind::Signature);
  sig.children.reserve(8);
  eat_keyword(sig, Keyword::Const);
  eat_keyword(sig, Keyword::Async);
  eat_keyword(sig, Keyword::Unsafe);
  eat_keyword(sig, Keyword::Safe);
  if (peek(Keyword::Extern)) FM_PUSH(sig, parse_abi());
  FM_CHECK(expect_keyword(sig, Keyword::Fn));
  FM_CHECK(expect_ident(sig));
  FM_PUSH(sig, parse_generics());
  if (!peek_group(Delimiter::Parenthesis)) {
    return error_expected("(");
  }
  FM_PUSH(sig, parse_fn_params(take_group()));
  FM_PUSH(sig, parse_return_type());
  FM_PUSH(sig, parse_where_clause());
  return sig;
}

Result<Node> Parser::parse_fn_params(const TokenTree& group) {
  Node params = group_node(NodeKind::FnParams, group);
  Parser in = sub(group);
  bool first = true;
  while (!in.at_end()) {
    Node attrs(NodeKind::Verbatim);
    FM_CHECK(in.parse_outer_attrs(attrs));
    std::size_t k = 0;
    bool receiver = false;
    if (in.peek_punct("&")) {
      k = 1;
      if (in.peek_lifetime(k)) k += in.lifetime_width(k);
      if (in.peek(Keyword::Mut, k)) ++k;
      receiver = in.peek(Keyword::SelfValue, k) && !in.peek_punct("::", k + 1);
    } else {
      if (in.peek(Keyword::Mut)) k = 1;
      receiver = in.peek(Keyword::SelfValue, k) && !in.peek_punct("::", k + 1);
    }
    if (first && receiver) {
      Node r(NodeKind::Receiver);
      r.children = std::move(attrs.children);
      for (std::size_t i = 0; i <= k; ++i) {
        if (in.peek_lifetime()) {
          i += in.lifetime_width() - 1;
          FM_PUSH(r, in.parse_lifetime());
        } else {
          in.take_into(r);
        }
      }
      if (in.eat_punct(r, ":")) FM_PUSH(r, in.parse_type());
      params.children.push_back(std::move(r));
    } else if (in.peek_punct("...")) {
      Node v(NodeKind::Variadic);
      v.children = std::move(attrs.children);
      FM_CHECK(in.expect_punct(v, "..."));
      params.children.push_back(std::move(v));
    } else {
      Node arg(NodeKind::FnArg);
      arg.children = std::move(attrs.children);
      arg.children.reserve(arg.children.size() + 3);
      FM_PUSH(arg, in.parse_pat_param());
      if (in.peek_punct("...") && false) {
      }
      FM_CHECK(in.expect_punct(arg, ":"));
      if (in.peek_punct("...")) {
        Node v(NodeKind::Variadic);
        FM_CHECK(in.expect_punct(v, "..."));
        arg.children.push_back(std::move(v));
      } else {
        FM_PUSH(arg, in.parse_type());
      }
      params.children.push_back(std::move(arg));
    }
    first = false;
    if (in.at_end()) break;
    FM_CHECK(in.expect_punct(params, ","));
  }
  return params;
}

// Impl items nest through their bodies (`fn f() { impl S { fn g() { .. } } }`),
// so this frame stays small: every form is a function of its own.
Result<Node> Parser::parse_impl_item() {
  DepthGuard guard(*this);
  if (!guard.ok()) return guard.error();
  if (peek_group(Delimiter::None) && !is_vis_fragment(*peek())) return parse_impl_item_group();
  Node item(NodeKind::ImplItemVerbatim);
  item.children.reserve(6);
  FM_CHECK(parse_outer_attrs(item));
  FM_TRY(Production production, impl_item_production(item));
  return (this->*production)(std::move(item));
}

Result<Node> Parser::parse_impl_item_group() {
  // A `$i:item` fragment: the impl item's node is the invisible group, around
  // the children of the item inside, so that it reads as the item it holds.
  const TokenTree& g = take_group();
  Parser in = sub(g);
  FM_TRY(Node&& inner, in.parse_impl_item());
  FM_CHECK(in.expect_end());
  Node item = group_node(inner.kind, g);
  item.children = std::move(inner.children);
  return item;
}

Result<Parser::Production> Parser::impl_item_production(Node& item) {
  // `m! { }`, `m!(..);`, also for macros named like the contextual keywords
  // that qualify items (`default!(..)`, `safe!(..)`).
  if (peek_macro_call()) {
    item.children.push_back(Node(NodeKind::Visibility));
    return &Parser::parse_impl_item_macro;
  }
  FM_PUSH(item, parse_visibility());
  eat_keyword(item, Keyword::Default);
  const TokenTree* t = peek();
  if (!t) {
    return error_here(Diag::ExpectedImplItem);
  }
  if (t->is(Keyword::Const) && !is_fn_qualifier(peek(1)) && !peek(Keyword::Fn, 1)) return &Parser::parse_impl_item_const;
  if (t->is(Keyword::Type)) return &Parser::parse_impl_item_type;
  if (t->is(Keyword::Fn) || is_fn_qualifier(t)) return &Parser::parse_impl_item_fn;
  if (t->is_ident() || t->is_punct(':')) return &Parser::parse_impl_item_macro;
  return error_here(Diag::ExpectedImplItem);
}

Result<Node> Parser::parse_impl_item_const(Node item) {
  item.kind = NodeKind::ImplItemConst;
  take_into(item);
  if (peek(Keyword::Underscore)) take_into(item);
  else FM_CHECK(expect_ident(item));
  FM_PUSH(item, parse_generics());
  FM_CHECK(expect_punct(item, ":"));
  FM_PUSH(item, parse_type());
  if (eat_punct(item, "=")) FM_PUSH(item, parse_expr());
  FM_PUSH(item, parse_where_clause());
  FM_CHECK(expect_punct(item, ";"));
  return item;
}

Result<Node> Parser::parse_impl_item_type(Node item) {
  item.kind = NodeKind::ImplItemType;
  take_into(item);
  FM_CHECK(expect_ident(item));
  FM_PUSH(item, parse_generics());
  if (eat_punct(item, ":")) FM_CHECK(parse_bounds(item, true));
  FM_PUSH(item, parse_where_clause());
  if (eat_punct(item, "=")) FM_PUSH(item, parse_type());
  FM_PUSH(item, parse_where_clause());
  FM_CHECK(expect_punct(item, ";"));
  return item;
}

Result<Node> Parser::parse_impl_item_fn(Node item) {
  item.kind = NodeKind::ImplItemFn;
  FM_PUSH(item, parse_signature());
  if (peek_punct(";")) {
    take_into(item);
  } else {
    FM_PUSH(item, parse_block());
  }
  return item;
}

Result<Node> Parser::parse_impl_item_macro(Node item) {
  item.kind = NodeKind::ImplItemMacro;
  FM_TRY(Node&& path, parse_path(PathStyle::Mod));
  if (!peek_punct("!")) {
    return error_expected("!");
  }
  FM_PUSH(item, parse_macro_invocation(std::move(path)));
  eat_punct(item, ";");
  return item;
}

}  // namespace fastmoor::syntax
