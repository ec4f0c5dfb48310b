// Items other than structs, enums, unions and impls: functions, modules, traits,
// use declarations, extern crates and blocks, constants, statics, type aliases
// and macro items.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

// Keywords after which `fn` may still follow in a function's qualifiers.
bool item_fn_qualifier_follows(const Parser& p, std::size_t k) {
  return p.peek(Keyword::Fn, k) || p.peek(Keyword::Unsafe, k) || p.peek(Keyword::Async, k) ||
         p.peek(Keyword::Extern, k) || p.peek(Keyword::Safe, k) || p.peek(Keyword::Const, k);
}

// A use-tree segment: an identifier or a path keyword.
bool item_use_segment(const TokenTree* t) {
  if (!t || !t->is_ident()) return false;
  if (!is_reserved(t->keyword)) return !t->is(Keyword::Underscore);
  return t->is(Keyword::SelfValue) || t->is(Keyword::Super) || t->is(Keyword::Crate) || t->is(Keyword::SelfType);
}

// Moves `head`'s children (outer attributes) in front of `item`'s.
void item_prepend(Node& item, Node& head) {
  item.children.insert(item.children.begin(), std::make_move_iterator(head.children.begin()),
                       std::make_move_iterator(head.children.end()));
}

}  // namespace

bool Parser::is_vis_fragment(const TokenTree& t) {
  if (!t.is_group(Delimiter::None)) return false;
  const TokenStream& s = t.stream;
  if (s.empty()) return true;
  if (s.size() == 1) return s[0].is(Keyword::Pub);
  return s.size() == 2 && s[0].is(Keyword::Pub) && s[1].is_group(Delimiter::Parenthesis);
}

Result<Node> Parser::parse_item() {
  DepthGuard guard(*this);
  if (!guard.ok()) return guard.error();
  // An invisible group at item position holds an item, unless it is a `$vis` fragment.
  if (peek_group(Delimiter::None) && !is_vis_fragment(*peek())) return parse_item_group(*peek());
  Node head(NodeKind::ItemVerbatim);
  head.children.reserve(12);
  FM_CHECK(parse_outer_attrs(head));
  return parse_item_rest(std::move(head));
}

std::size_t Parser::item_keyword_offset() const {
  if (peek(Keyword::Pub)) {
    const TokenTree* g = peek(1);
    if (g && g->is_group(Delimiter::Parenthesis) && !g->stream.empty()) {
      const TokenTree& first = g->stream[0];
      if (first.is(Keyword::Crate) || first.is(Keyword::SelfValue) || first.is(Keyword::Super) || first.is(Keyword::In))
        return 2;
    }
    return 1;
  }
  if (peek() && is_vis_fragment(*peek())) return 1;
  return 0;
}

// Items nest through here (`fn f() { fn g() { .. } }`, `mod m { mod n { .. } }`),
// so the frame stays small: the production is chosen first and called from one
// place, where unoptimised builds would give every call its own argument slot.
Result<Node> Parser::parse_item_rest(Node head) {
  FM_TRY(Production production, item_production(head));
  return (this->*production)(std::move(head));
}

Result<Parser::Production> Parser::item_production(Node& head) {
  std::size_t k = item_keyword_offset();
  auto at = [&](Keyword kw, std::size_t off = 0) { return peek(kw, k + off); };
  if (at(Keyword::Struct) || at(Keyword::Enum) || (at(Keyword::Union) && peek_plain_ident(k + 1))) return &Parser::parse_item_adt;
  if (at(Keyword::Impl) || (at(Keyword::Unsafe) && at(Keyword::Impl, 1)) ||
      (at(Keyword::Default) && (at(Keyword::Impl, 1) || (at(Keyword::Unsafe, 1) && at(Keyword::Impl, 2))))) {
    FM_TRY(Node&& vis, parse_visibility());
    if (!vis.empty()) head.children.push_back(std::move(vis));
    return &Parser::parse_item_impl;
  }
  if (k == 0 && peek(Keyword::MacroRules) && peek_punct("!", 1) && peek_plain_ident(2))
    return &Parser::parse_item_macro;
  if (k == 0 && peek_macro_call()) return &Parser::parse_item_macro;
  FM_PUSH(head, parse_visibility());
  const TokenTree* t = peek();
  if (!t || !t->is_ident()) {
    return error_here(Diag::ExpectedItem);
  }
  Keyword s = t->keyword;
  if (s == Keyword::Use) return &Parser::parse_item_use;
  if (s == Keyword::Fn || s == Keyword::Async) return &Parser::parse_item_fn;
  if (s == Keyword::Static) return &Parser::parse_item_static;
  if (s == Keyword::Mod) return &Parser::parse_item_mod;
  if (s == Keyword::Trait || s == Keyword::Auto) return &Parser::parse_item_trait;
  if (s == Keyword::Type) return &Parser::parse_item_type;
  if (s == Keyword::Const) {
    if (item_fn_qualifier_follows(*this, 1)) return &Parser::parse_item_fn;
    return &Parser::parse_item_const;
  }
  if (s == Keyword::Extern) {
    if (peek(Keyword::Crate, 1)) return &Parser::parse_item_extern_crate;
    std::size_t j = peek(1) && peek(1)->is_literal() ? 2 : 1;
    if (peek_group(Delimiter::Brace, j)) return &Parser::parse_item_foreign_mod;
    return &Parser::parse_item_fn;
  }
  if (s == Keyword::Unsafe) {
    if (peek(Keyword::Extern, 1)) {
      std::size_t j = peek(2) && peek(2)->is_literal() ? 3 : 2;
      if (peek_group(Delimiter::Brace, j)) return &Parser::parse_item_foreign_mod;
      return &Parser::parse_item_fn;
    }
    if (peek(Keyword::Mod, 1)) return &Parser::parse_item_mod;
    if (peek(Keyword::Trait, 1) || peek(Keyword::Auto, 1)) return &Parser::parse_item_trait;
    return &Parser::parse_item_fn;
  }
  if (s == Keyword::Safe) {
    if (peek(Keyword::Static, 1)) return &Parser::parse_item_static;
    return &Parser::parse_item_fn;
  }
  if (s == Keyword::Macro && peek_plain_ident(1)) return &Parser::parse_item_macro2;
  return error_here(Diag::ExpectedItem);
}

Result<Node> Parser::parse_item_adt(Node head) {
  FM_TRY(Node&& item, parse_derive_input());
  item_prepend(item, head);
  return std::move(item);
}

Result<Node> Parser::parse_item_macro2(Node head) {
  // Macros 2.0 are unstable; their definition is kept as tokens.
  take_into(head);
  take_into(head);
  if (peek_group(Delimiter::Parenthesis)) take_into(head);
  if (!peek_group(Delimiter::Brace)) {
    return error_expected("{");
  }
  take_into(head);
  return head;
}

Result<Node> Parser::parse_item_fn(Node head) {
  head.kind = NodeKind::ItemFn;
  FM_PUSH(head, parse_signature());
  if (peek_punct(";")) take_into(head);
  else FM_PUSH(head, parse_block());
  return head;
}

Result<Node> Parser::parse_item_mod(Node head) {
  head.kind = NodeKind::ItemMod;
  eat_keyword(head, Keyword::Unsafe);
  FM_CHECK(expect_keyword(head, Keyword::Mod));
  FM_CHECK(expect_ident(head));
  if (peek_group(Delimiter::Brace)) {
    FM_PUSH(head, parse_mod_body(take_group()));
    return head;
  }
  FM_CHECK(expect_punct(head, ";"));
  return head;
}

Result<Node> Parser::parse_mod_body(const TokenTree& group) {
  Node body = group_node(NodeKind::ModBody, group);
  Parser in = sub(group);
  FM_CHECK(in.parse_inner_attrs(body));
  while (!in.at_end()) FM_PUSH(body, in.parse_item());
  return body;
}

Result<Node> Parser::parse_item_trait(Node head) {
  head.kind = NodeKind::ItemTrait;
  eat_keyword(head, Keyword::Unsafe);
  eat_keyword(head, Keyword::Auto);
  FM_CHECK(expect_keyword(head, Keyword::Trait));
  FM_CHECK(expect_ident(head));
  FM_PUSH(head, parse_generics());
  if (peek_punct("=") && !peek_punct("==")) {
    head.kind = NodeKind::ItemTraitAlias;
    take_into(head);
    FM_CHECK(parse_bounds(head, true));
    FM_PUSH(head, parse_where_clause());
    FM_CHECK(expect_punct(head, ";"));
    return head;
  }
  if (peek_punct(":") && !peek_punct("::")) {
    take_into(head);
    if (!peek_group(Delimiter::Brace) && !peek(Keyword::Where)) FM_CHECK(parse_bounds(head, true));
  }
  FM_PUSH(head, parse_where_clause());
  if (!peek_group(Delimiter::Brace)) {
    return error_expected("{");
  }
  FM_PUSH(head, parse_trait_body(take_group()));
  return head;
}

Result<Node> Parser::parse_trait_body(const TokenTree& group) {
  Node body = group_node(NodeKind::TraitBody, group);
  Parser in = sub(group);
  FM_CHECK(in.parse_inner_attrs(body));
  while (!in.at_end()) FM_PUSH(body, in.parse_trait_item());
  return body;
}

Result<Node> Parser::parse_trait_item() {
  // Trait items are impl items whose bodies and values may be left out, which
  // parse_impl_item accepts already: the same shapes under the trait kinds.
  FM_TRY(Node&& item, parse_impl_item());
  switch (item.kind) {
    case NodeKind::ImplItemConst: item.kind = NodeKind::TraitItemConst; break;
    case NodeKind::ImplItemType: item.kind = NodeKind::TraitItemType; break;
    case NodeKind::ImplItemFn: item.kind = NodeKind::TraitItemFn; break;
    case NodeKind::ImplItemMacro: item.kind = NodeKind::TraitItemMacro; break;
    default: break;
  }
  return std::move(item);
}

Result<Node> Parser::parse_item_use(Node head) {
  head.kind = NodeKind::ItemUse;
  take_into(head);  // `use`
  FM_PUSH(head, parse_use_tree());
  FM_CHECK(expect_punct(head, ";"));
  return head;
}

Result<Node> Parser::parse_use_tree() {
  DepthGuard guard(*this);
  Node tree(NodeKind::UseTree);
  if (!guard.ok()) return guard.error();
  eat_punct(tree, "::");
  for (;;) {
    if (peek_punct("*")) {
      take_into(tree);
      return tree;
    }
    if (peek_group(Delimiter::Brace)) {
      FM_PUSH(tree, parse_use_group(take_group()));
      return tree;
    }
    if (!item_use_segment(peek())) {
      FM_CHECK(expect_ident(tree));
      return tree;
    }
    take_into(tree);
    if (peek_punct("::")) {
      FM_CHECK(expect_punct(tree, "::"));
      continue;
    }
    if (eat_keyword(tree, Keyword::As)) {
      if (peek(Keyword::Underscore)) take_into(tree);
      else FM_CHECK(expect_ident(tree));
    }
    return tree;
  }
}

Result<Node> Parser::parse_use_group(const TokenTree& group) {
  Node g = group_node(NodeKind::UseGroup, group);
  Parser in = sub(group);
  FM_CHECK(in.parse_comma_separated(g, [](Parser& p) { return p.parse_use_tree(); }));
  return g;
}

Result<Node> Parser::parse_item_extern_crate(Node head) {
  head.kind = NodeKind::ItemExternCrate;
  take_into(head);  // `extern`
  take_into(head);  // `crate`
  if (!eat_keyword(head, Keyword::SelfValue)) FM_CHECK(expect_ident(head));
  if (eat_keyword(head, Keyword::As)) {
    if (peek(Keyword::Underscore)) take_into(head);
    else FM_CHECK(expect_ident(head));
  }
  FM_CHECK(expect_punct(head, ";"));
  return head;
}

Result<Node> Parser::parse_item_foreign_mod(Node head) {
  head.kind = NodeKind::ItemForeignMod;
  eat_keyword(head, Keyword::Unsafe);
  FM_PUSH(head, parse_abi());
  FM_PUSH(head, parse_foreign_body(take_group()));
  return head;
}

Result<Node> Parser::parse_foreign_body(const TokenTree& group) {
  Node body = group_node(NodeKind::ForeignBody, group);
  Parser in = sub(group);
  FM_CHECK(in.parse_inner_attrs(body));
  while (!in.at_end()) FM_PUSH(body, in.parse_foreign_item());
  return body;
}

Result<Node> Parser::parse_foreign_item() {
  Node item(NodeKind::ForeignItemFn);
  FM_CHECK(parse_outer_attrs(item));
  if (peek_macro_call()) {
    item.kind = NodeKind::ForeignItemMacro;
    FM_TRY(Node&& mac_path, parse_path(PathStyle::Mod));
    FM_TRY(Node&& mac, parse_macro_invocation(std::move(mac_path)));
    bool braced = mac.children.back().token.delimiter == Delimiter::Brace;
    item.children.push_back(std::move(mac));
    if (braced) eat_punct(item, ";");
    else FM_CHECK(expect_punct(item, ";"));
    return item;
  }
  FM_PUSH(item, parse_visibility());
  std::size_t k = peek(Keyword::Safe) || peek(Keyword::Unsafe) ? 1 : 0;
  if (peek(Keyword::Static, k)) {
    item.kind = NodeKind::ForeignItemStatic;
    if (k == 1) take_into(item);
    take_into(item);  // `static`
    eat_keyword(item, Keyword::Mut);
    FM_CHECK(expect_ident(item));
    FM_CHECK(expect_punct(item, ":"));
    FM_PUSH(item, parse_type());
    if (eat_punct(item, "=")) FM_PUSH(item, parse_expr());
    FM_CHECK(expect_punct(item, ";"));
    return item;
  }
  if (peek(Keyword::Type)) {
    item.kind = NodeKind::ForeignItemType;
    take_into(item);
    FM_CHECK(expect_ident(item));
    FM_PUSH(item, parse_generics());
    if (eat_punct(item, ":")) FM_CHECK(parse_bounds(item, true));
    FM_PUSH(item, parse_where_clause());
    FM_CHECK(expect_punct(item, ";"));
    return item;
  }
  FM_PUSH(item, parse_signature());
  FM_CHECK(expect_punct(item, ";"));
  return item;
}

Result<Node> Parser::parse_item_const(Node head) {
  head.kind = NodeKind::ItemConst;
  take_into(head);  // `const`
  if (peek(Keyword::Underscore)) take_into(head);
  else FM_CHECK(expect_ident(head));
  FM_PUSH(head, parse_generics());
  FM_CHECK(expect_punct(head, ":"));
  FM_PUSH(head, parse_type());
  if (eat_punct(head, "=")) FM_PUSH(head, parse_expr());
  FM_PUSH(head, parse_where_clause());
  FM_CHECK(expect_punct(head, ";"));
  return head;
}

Result<Node> Parser::parse_item_static(Node head) {
  head.kind = NodeKind::ItemStatic;
  if (!peek(Keyword::Static)) take_into(head);  // `safe` or `unsafe`
  FM_CHECK(expect_keyword(head, Keyword::Static));
  eat_keyword(head, Keyword::Mut);
  FM_CHECK(expect_ident(head));
  FM_CHECK(expect_punct(head, ":"));
  FM_PUSH(head, parse_type());
  if (eat_punct(head, "=")) FM_PUSH(head, parse_expr());
  FM_CHECK(expect_punct(head, ";"));
  return head;
}

Result<Node> Parser::parse_item_type(Node head) {
  head.kind = NodeKind::ItemType;
  take_into(head);  // `type`
  FM_CHECK(expect_ident(head));
  FM_PUSH(head, parse_generics());
  if (eat_punct(head, ":")) FM_CHECK(parse_bounds(head, true));
  FM_PUSH(head, parse_where_clause());
  if (eat_punct(head, "=")) FM_PUSH(head, parse_type());
  FM_PUSH(head, parse_where_clause());
  FM_CHECK(expect_punct(head, ";"));
  return head;
}

Result<Node> Parser::parse_item_macro(Node head) {
  head.kind = NodeKind::ItemMacro;
  Node mac(NodeKind::Macro);
  if (peek(Keyword::MacroRules)) {
    // `macro_rules! name { ... }`: the name sits between the `!` and the body.
    FM_PUSH(mac, parse_path(PathStyle::Mod));
    FM_CHECK(expect_punct(mac, "!"));
    FM_CHECK(expect_ident(mac));
    const TokenTree* g = peek();
    if ((!g || !g->is_group() || g->delimiter == Delimiter::None)) {
      return error_here(Diag::ExpectedDelimiter);
    }
    take_into(mac);
  } else {
    FM_TRY(Node&& mac_path, parse_path(PathStyle::Mod));
    FM_TRY(mac, parse_macro_invocation(std::move(mac_path)));
  }
  bool braced = mac.children.back().token.delimiter == Delimiter::Brace;
  head.children.push_back(std::move(mac));
  // `m! { }` ends the item; `m!();` and `m![];` end with their `;`.
  if (!braced) FM_CHECK(expect_punct(head, ";"));
  return head;
}

Result<Node> Parser::parse_item_group(const TokenTree& group) {
  Node g = group_node(NodeKind::ItemGroup, group);
  Parser in = sub(group);
  FM_PUSH(g, in.parse_item());
  FM_CHECK(in.expect_end());
  bump();
  return g;
}

}  // namespace fastmoor::syntax
