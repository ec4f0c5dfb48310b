// Items: structs, enums, unions, impls, functions and every other item kind.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

// `n`'s children replaced by those of its only child.
void item_lift_grandchildren(Node& n) {
  Node only(FM_MOVE(n.children[0]));
  n.children = FM_MOVE(only.children);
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
    // `const {}` and `static ||` are expressions.
    case Keyword::Const:
      return !peek_group(Delimiter::Brace, 1) && !peek_punct('|', 1) && !peek(Keyword::Move, 1);
    case Keyword::Static:
      return peek(Keyword::Mut, 1) || peek_plain_ident(1);
    case Keyword::Unsafe:
      return peek_any(
          kKeywordSet<Keyword::Fn, Keyword::Impl, Keyword::Trait, Keyword::Extern, Keyword::Auto, Keyword::Mod>, 1);
    case Keyword::Safe:
      return peek_any(kKeywordSet<Keyword::Fn, Keyword::Static>, 1);
    case Keyword::Async:
      return peek_any(kKeywordSet<Keyword::Fn, Keyword::Unsafe>, 1);
    case Keyword::Union: case Keyword::Macro:
      return peek_plain_ident(1);
    case Keyword::Auto:
      return peek(Keyword::Trait, 1);
    case Keyword::MacroRules:
      return peek_lone('!', '=', 1) && peek_plain_ident(2);
    case Keyword::Default:
      return peek_any(kKeywordSet<Keyword::Fn, Keyword::Impl, Keyword::Unsafe>, 1);
    default:
      return false;
  }
}

bool Parser::parse_derive_input(Node& item) {
  item.kind = NodeKind::ItemStruct;
  if (!read_outer_attrs(item) || !parse_visibility(add_child(item))) return false;
  if (peek(Keyword::Struct)) {
    item.kind = NodeKind::ItemStruct;
  } else if (peek(Keyword::Enum)) {
    item.kind = NodeKind::ItemEnum;
  } else if (peek(Keyword::Union)) {
    item.kind = NodeKind::ItemUnion;
  } else {
    return fail(Diag::ExpectedDeriveInput);
  }
  take_into(item);
  if (!expect_ident(item) || !parse_generics(add_child(item))) return false;
  Node& where = add_child(item);
  if (!parse_where_clause(where)) return false;
  if (item.kind == NodeKind::ItemStruct) {
    if (where.empty() && peek_group(Delimiter::Parenthesis)) {
      // `struct S(..) where ..;`: the fields come first, in the slot of the empty clause.
      return parse_fields_unnamed(where, take_group()) && parse_where_clause(add_child(item)) && expect(item, ';');
    }
    if (peek_group(Delimiter::Brace)) return parse_fields_named(add_child(item), take_group());
    if (!peek_punct(';')) return fail(where.empty() ? Diag::ExpectedAfterStructName : Diag::ExpectedAfterWhereClause);
    take_into(item);
    return true;
  }
  if (!peek_group(Delimiter::Brace)) return fail_expected("{");
  if (item.kind == NodeKind::ItemEnum) return parse_enum_body(add_child(item), take_group());
  return parse_fields_named(add_child(item), take_group());
}

bool Parser::parse_fields_named(Node& fields, const TokenTree& group) {
  set_group_node(fields, NodeKind::FieldsNamed, group);
  Parser in = sub(group);
  return in.parse_comma_separated(fields, &Parser::parse_named_field);
}

bool Parser::parse_fields_unnamed(Node& fields, const TokenTree& group) {
  set_group_node(fields, NodeKind::FieldsUnnamed, group);
  Parser in = sub(group);
  return in.parse_comma_separated(fields, &Parser::parse_unnamed_field);
}

bool Parser::parse_named_field(Node& out) { return parse_field(out, true); }
bool Parser::parse_unnamed_field(Node& out) { return parse_field(out, false); }

bool Parser::parse_field(Node& field, bool named) {
  field.kind = NodeKind::Field;
  if (!read_outer_attrs(field) || !parse_visibility(add_child(field))) return false;
  // rustc refuses `_` as a field name (unnamed fields were never stabilised).
  if (named && (!expect_ident(field) || !expect(field, ':'))) return false;
  if (!parse_type(add_child(field))) return false;
  // Default field values: `a: u8 = 1`.
  if (!named || !peek_lone('=', '=')) return true;
  Node& def = add_child(field);
  def.kind = NodeKind::Discriminant;
  take_into(def);
  return parse_expr(add_child(def));
}

bool Parser::parse_enum_body(Node& body, const TokenTree& group) {
  set_group_node(body, NodeKind::EnumBody, group);
  Parser in = sub(group);
  return in.parse_comma_separated(body, &Parser::parse_variant);
}

bool Parser::parse_variant(Node& v) {
  v.kind = NodeKind::Variant;
  if (!read_outer_attrs(v)) return false;
  Node& vis = add_child(v);
  if (!parse_visibility(vis)) return false;
  if (vis.empty()) v.children.pop_back();
  if (!expect_ident(v)) return false;
  if (peek_group(Delimiter::Brace)) {
    if (!parse_fields_named(add_child(v), take_group())) return false;
  } else if (peek_group(Delimiter::Parenthesis)) {
    if (!parse_fields_unnamed(add_child(v), take_group())) return false;
  }
  if (!peek_lone('=', '=')) return true;
  Node& d = add_child(v);
  d.kind = NodeKind::Discriminant;
  take_into(d);
  return parse_expr(add_child(d));
}

// Impls nest through their bodies: the header is read by a function of its
// own, so that its locals take no stack while the body is parsed.
bool Parser::parse_item_impl(Node& item) {
  if (!parse_impl_header(item)) return false;
  if (!peek_group(Delimiter::Brace)) return fail_expected("{");
  const TokenTree& g = take_group();
  Node& body = add_child(item);
  set_group_node(body, NodeKind::ImplBody, g);
  Parser in = sub(g);
  if (!in.read_inner_attrs(body)) return false;
  while (!in.at_end())
    if (!in.parse_impl_item(add_child(body))) return false;
  return true;
}

bool Parser::parse_impl_header(Node& item) {
  item.kind = NodeKind::ItemImpl;
  eat_keyword(item, Keyword::Default);
  eat_keyword(item, Keyword::Unsafe);
  if (!expect_keyword(item, Keyword::Impl)) return false;
  // `impl <T>` is generics, `impl <T as Trait>::X` a qualified self type.
  bool generics = false;
  if (peek_punct('<') && !peek_punct('<', 1) && !peek_punct("::", 1)) {
    generics = peek_lifetime(1) || peek_punct('>', 1) || peek(Keyword::Const, 1) || peek_punct('#', 1) ||
               (peek_plain_ident(1) && peek_punct_in(":,>=", 2));
  }
  Node& params = add_child(item);
  params.kind = NodeKind::Generics;
  if (generics && !parse_generics(params)) return false;
  eat_keyword(item, Keyword::Const);
  // `impl !Trait for T` is negative; in `impl ! {}` the `!` is the never type.
  const TokenTree* after_bang = peek(1);
  bool negative = peek_lone('!', '=') && after_bang && !after_bang->is_group(Delimiter::Brace) &&
                  !after_bang->is(Keyword::For) && !after_bang->is(Keyword::Where);
  SpanId bang = kCallSite;
  if (negative) {
    bang = peek()->span;
    take_into(item);
  }
  Node& first = add_child(item);
  if (!parse_type(first)) return false;
  if (!peek(Keyword::For)) {
    if (negative) return fail_at(bang, Diag::NegativeInherentImpl);
    return parse_where_clause(add_child(item));
  }
  // The trait path: the path of a TypePath, or, for `impl $Trait for T` with a
  // `$Trait:path` fragment, the invisible group around the path's children.
  if (first.kind == NodeKind::TypeGroup && first.children.size() == 1 &&
      first.children[0].kind == NodeKind::TypePath && first.children[0].children.size() == 1) {
    item_lift_grandchildren(first.children[0]);
    item_lift_grandchildren(first);
    first.kind = NodeKind::Path;
  } else if (first.kind != NodeKind::TypePath || first.children.size() != 1) {
    return fail_with(error_spanning(first.first_span(), first.last_span(), Diag::ExpectedTraitPath));
  } else {
    replace_with_child(first, 0);
  }
  take_into(item);  // `for`
  return parse_type(add_child(item)) && parse_where_clause(add_child(item));
}

bool Parser::parse_signature(Node& sig) {
  sig.kind = NodeKind::Signature;
  sig.children.reserve(8);
  eat_keyword(sig, Keyword::Const);
  eat_keyword(sig, Keyword::Async);
  eat_keyword(sig, Keyword::Unsafe);
  eat_keyword(sig, Keyword::Safe);
  if (peek(Keyword::Extern) && !parse_abi(add_child(sig))) return false;
  if (!expect_keyword(sig, Keyword::Fn) || !expect_ident(sig) || !parse_generics(add_child(sig))) return false;
  if (!peek_group(Delimiter::Parenthesis)) return fail_expected("(");
  return parse_fn_params(add_child(sig), take_group()) && parse_return_type(add_child(sig)) &&
         parse_where_clause(add_child(sig));
}

bool Parser::parse_fn_params(Node& params, const TokenTree& group) {
  set_group_node(params, NodeKind::FnParams, group);
  Parser in = sub(group);
  bool first = true;
  while (!in.at_end()) {
    // The attributes go first into the parameter's node, whose kind the parameter decides.
    Node& param = add_child(params);
    if (!in.read_outer_attrs(param)) return false;
    // `self`, after `&`, `&'a`, `&mut`, `mut`: `k` tokens before it.
    std::size_t k = 0;
    if (in.peek_punct('&')) {
      k = 1;
      if (in.peek_lifetime(k)) k += in.lifetime_width(k);
    }
    if (in.peek(Keyword::Mut, k)) ++k;
    bool receiver = in.peek(Keyword::SelfValue, k) && !in.peek_punct("::", k + 1);
    if (first && receiver) {
      param.kind = NodeKind::Receiver;
      for (std::size_t i = 0; i <= k; ++i) {
        if (in.peek_lifetime()) {
          i += in.lifetime_width() - 1;
          if (!in.parse_lifetime(add_child(param))) return false;
        } else {
          in.take_into(param);
        }
      }
      if (in.eat_punct(param, ':') && !in.parse_type(add_child(param))) return false;
    } else if (in.peek_punct("...")) {
      param.kind = NodeKind::Variadic;
      in.take_into(param, 3);
    } else {
      param.kind = NodeKind::FnArg;
      param.children.reserve(param.children.size() + 3);
      if (!in.parse_pat_param(add_child(param)) || !in.expect(param, ':')) return false;
      if (in.peek_punct("...")) {
        Node& v = add_child(param);
        v.kind = NodeKind::Variadic;
        in.take_into(v, 3);
      } else if (!in.parse_type(add_child(param))) {
        return false;
      }
    }
    first = false;
    if (in.at_end()) break;
    if (!in.expect(params, ',')) return false;
  }
  return true;
}

// Impl items nest through their bodies (`fn f() { impl S { fn g() { .. } } }`),
// so this frame stays small: every form is a function of its own.
bool Parser::parse_impl_item(Node& item) {
  if (!enter()) return false;
  bool ok;
  if (peek_group(Delimiter::None) && !is_vis_fragment(*peek())) {
    ok = parse_impl_item_group(item);
  } else {
    item.kind = NodeKind::ImplItemVerbatim;
    item.children.reserve(6);
    ok = read_outer_attrs(item);
    if (ok) {
      Element production = impl_item_production(item);
      ok = production && (this->*production)(item);
    }
  }
  leave();
  return ok;
}

bool Parser::parse_impl_item_group(Node& item) {
  // A `$i:item` fragment: the impl item's node is the invisible group, around
  // the children of the item inside, so that it reads as the item it holds.
  const TokenTree& g = take_group();
  Parser in = sub(g);
  if (!in.parse_impl_item(item) || !in.expect_done()) return false;
  set_group_node(item, item.kind, g);
  return true;
}

Parser::Element Parser::impl_item_production(Node& item) {
  // `m! { }`, `m!(..);`, also for macros named like the contextual keywords
  // that qualify items (`default!(..)`, `safe!(..)`).
  if (peek_macro_call()) {
    add_child(item).kind = NodeKind::Visibility;
    return &Parser::parse_impl_item_macro;
  }
  if (!parse_visibility(add_child(item))) return nullptr;
  eat_keyword(item, Keyword::Default);
  const TokenTree* t = peek();
  if (t) {
    // The item productions tell an impl's items by the kind `item` comes with.
    if (t->is(Keyword::Const) && !peek_any(kFnStartKeywords, 1)) return &Parser::parse_item_const;
    if (t->is(Keyword::Type)) return &Parser::parse_item_type;
    if (keyword_in(t->keyword, kFnStartKeywords)) return &Parser::parse_item_fn;
    if (t->is_ident() || t->is_punct(':')) return &Parser::parse_impl_item_macro;
  }
  fail(Diag::ExpectedImplItem);
  return nullptr;
}

bool Parser::parse_impl_item_macro(Node& item) {
  item.kind = NodeKind::ImplItemMacro;
  if (!parse_macro_call(add_child(item))) return false;
  eat_punct(item, ';');
  return true;
}

bool Parser::parse_macro_call(Node& mac) {
  return parse_path(add_child(mac), PathStyle::Mod) && parse_macro_invocation(mac);
}

}  // namespace fastmoor::syntax
