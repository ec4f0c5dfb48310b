// Items other than structs, enums, unions and impls: functions, modules, traits,
// use declarations, extern crates and blocks, constants, statics, type aliases
// and macro items.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

// Keywords after which `fn` may still follow in a function's qualifiers.
bool item_fn_qualifier_follows(const Parser& p, std::size_t k) {
  return p.peek_ident("fn", k) || p.peek_ident("unsafe", k) || p.peek_ident("async", k) ||
         p.peek_ident("extern", k) || p.peek_ident("safe", k) || p.peek_ident("const", k);
}

// A use-tree segment: an identifier or a path keyword.
bool item_use_segment(const TokenTree* t) {
  if (!t || !t->is_ident()) return false;
  if (!is_reserved(t->text)) return t->text != "_";
  return t->text == "self" || t->text == "super" || t->text == "crate" || t->text == "Self";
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
  if (s.size() == 1) return s[0].is_ident("pub") || s[0].is_ident("crate");
  return s.size() == 2 && s[0].is_ident("pub") && s[1].is_group(Delimiter::Parenthesis);
}

Node Parser::parse_item() {
  DepthGuard guard(*this);
  if (!guard.ok()) return Node(NodeKind::ItemVerbatim);
  // An invisible group at item position holds an item, unless it is a `$vis` fragment.
  if (peek_group(Delimiter::None) && !is_vis_fragment(*peek())) return parse_item_group(*peek());
  Node head(NodeKind::ItemVerbatim);
  head.children.reserve(12);
  parse_outer_attrs(head);
  if (failed()) return head;
  return parse_item_rest(std::move(head));
}

std::size_t Parser::item_keyword_offset() const {
  if (peek_ident("pub")) {
    const TokenTree* g = peek(1);
    if (g && g->is_group(Delimiter::Parenthesis) && !g->stream.empty()) {
      const TokenTree& first = g->stream[0];
      if (first.is_ident("crate") || first.is_ident("self") || first.is_ident("super") || first.is_ident("in"))
        return 2;
    }
    return 1;
  }
  if (peek_ident("crate") && !peek_punct("::", 1)) return 1;
  if (peek() && is_vis_fragment(*peek())) return 1;
  return 0;
}

// Items nest through here (`fn f() { fn g() { .. } }`, `mod m { mod n { .. } }`),
// so the frame stays small: the production is chosen first and called from one
// place, where unoptimised builds would give every call its own argument slot.
Node Parser::parse_item_rest(Node head) {
  Node (Parser::*production)(Node) = item_production(head);
  if (!production) return head;
  return (this->*production)(std::move(head));
}

Node (Parser::*Parser::item_production(Node& head))(Node) {
  std::size_t k = item_keyword_offset();
  auto at = [&](std::string_view kw, std::size_t off = 0) { return peek_ident(kw, k + off); };
  if (at("struct") || at("enum") || (at("union") && peek_plain_ident(k + 1))) return &Parser::parse_item_adt;
  if (at("impl") || (at("unsafe") && at("impl", 1)) ||
      (at("default") && (at("impl", 1) || (at("unsafe", 1) && at("impl", 2))))) {
    Node vis = parse_visibility();
    if (!vis.empty()) head.children.push_back(std::move(vis));
    return &Parser::parse_item_impl;
  }
  if (k == 0 && peek_ident("macro_rules") && peek_punct("!", 1) && peek_plain_ident(2))
    return &Parser::parse_item_macro;
  if (k == 0 && peek_macro_call()) return &Parser::parse_item_macro;
  head.children.push_back(parse_visibility());
  if (failed()) return nullptr;
  const TokenTree* t = peek();
  if (!t || !t->is_ident()) {
    fail_here("expected item");
    return nullptr;
  }
  std::string_view s = t->text;
  if (s == "use") return &Parser::parse_item_use;
  if (s == "fn" || s == "async") return &Parser::parse_item_fn;
  if (s == "static") return &Parser::parse_item_static;
  if (s == "mod") return &Parser::parse_item_mod;
  if (s == "trait" || s == "auto") return &Parser::parse_item_trait;
  if (s == "type") return &Parser::parse_item_type;
  if (s == "const") {
    if (item_fn_qualifier_follows(*this, 1)) return &Parser::parse_item_fn;
    return &Parser::parse_item_const;
  }
  if (s == "extern") {
    if (peek_ident("crate", 1)) return &Parser::parse_item_extern_crate;
    std::size_t j = peek(1) && peek(1)->is_literal() ? 2 : 1;
    if (peek_group(Delimiter::Brace, j)) return &Parser::parse_item_foreign_mod;
    return &Parser::parse_item_fn;
  }
  if (s == "unsafe") {
    if (peek_ident("extern", 1)) {
      std::size_t j = peek(2) && peek(2)->is_literal() ? 3 : 2;
      if (peek_group(Delimiter::Brace, j)) return &Parser::parse_item_foreign_mod;
      return &Parser::parse_item_fn;
    }
    if (peek_ident("mod", 1)) return &Parser::parse_item_mod;
    if (peek_ident("trait", 1) || peek_ident("auto", 1)) return &Parser::parse_item_trait;
    return &Parser::parse_item_fn;
  }
  if (s == "safe") {
    if (peek_ident("static", 1)) return &Parser::parse_item_static;
    return &Parser::parse_item_fn;
  }
  if (s == "macro" && peek_plain_ident(1)) return &Parser::parse_item_macro2;
  fail_here("expected item");
  return nullptr;
}

Node Parser::parse_item_adt(Node head) {
  Node item = parse_derive_input();
  item_prepend(item, head);
  return item;
}

Node Parser::parse_item_macro2(Node head) {
  // Macros 2.0 are unstable; their definition is kept as tokens.
  take_into(head);
  take_into(head);
  if (peek_group(Delimiter::Parenthesis)) take_into(head);
  if (!peek_group(Delimiter::Brace)) {
    fail_expected("{");
    return head;
  }
  take_into(head);
  return head;
}

Node Parser::parse_item_fn(Node head) {
  head.kind = NodeKind::ItemFn;
  head.children.push_back(parse_signature());
  if (failed()) return head;
  if (peek_punct(";")) take_into(head);
  else head.children.push_back(parse_block());
  return head;
}

Node Parser::parse_item_mod(Node head) {
  head.kind = NodeKind::ItemMod;
  eat_keyword(head, "unsafe");
  expect_keyword(head, "mod");
  expect_ident(head);
  if (failed()) return head;
  if (peek_group(Delimiter::Brace)) {
    head.children.push_back(parse_mod_body(*peek()));
    ++pos_;
    return head;
  }
  expect_punct(head, ";");
  return head;
}

Node Parser::parse_mod_body(const TokenTree& group) {
  Node body = group_node(NodeKind::ModBody, group);
  Parser in = sub(group);
  in.parse_inner_attrs(body);
  while (!in.at_end() && !in.failed()) body.children.push_back(in.parse_item());
  return body;
}

Node Parser::parse_item_trait(Node head) {
  head.kind = NodeKind::ItemTrait;
  eat_keyword(head, "unsafe");
  eat_keyword(head, "auto");
  expect_keyword(head, "trait");
  expect_ident(head);
  if (failed()) return head;
  head.children.push_back(parse_generics());
  if (failed()) return head;
  if (peek_punct("=") && !peek_punct("==")) {
    head.kind = NodeKind::ItemTraitAlias;
    take_into(head);
    parse_bounds(head, true);
    head.children.push_back(parse_where_clause());
    expect_punct(head, ";");
    return head;
  }
  if (peek_punct(":") && !peek_punct("::")) {
    take_into(head);
    if (!peek_group(Delimiter::Brace) && !peek_ident("where")) parse_bounds(head, true);
  }
  head.children.push_back(parse_where_clause());
  if (failed()) return head;
  if (!peek_group(Delimiter::Brace)) {
    fail_expected("{");
    return head;
  }
  head.children.push_back(parse_trait_body(*peek()));
  ++pos_;
  return head;
}

Node Parser::parse_trait_body(const TokenTree& group) {
  Node body = group_node(NodeKind::TraitBody, group);
  Parser in = sub(group);
  in.parse_inner_attrs(body);
  while (!in.at_end() && !in.failed()) body.children.push_back(in.parse_trait_item());
  return body;
}

Node Parser::parse_trait_item() {
  // Trait items are impl items whose bodies and values may be left out, which
  // parse_impl_item accepts already: the same shapes under the trait kinds.
  Node item = parse_impl_item();
  switch (item.kind) {
    case NodeKind::ImplItemConst: item.kind = NodeKind::TraitItemConst; break;
    case NodeKind::ImplItemType: item.kind = NodeKind::TraitItemType; break;
    case NodeKind::ImplItemFn: item.kind = NodeKind::TraitItemFn; break;
    case NodeKind::ImplItemMacro: item.kind = NodeKind::TraitItemMacro; break;
    default: break;
  }
  return item;
}

Node Parser::parse_item_use(Node head) {
  head.kind = NodeKind::ItemUse;
  take_into(head);  // `use`
  head.children.push_back(parse_use_tree());
  expect_punct(head, ";");
  return head;
}

Node Parser::parse_use_tree() {
  DepthGuard guard(*this);
  Node tree(NodeKind::UseTree);
  if (!guard.ok()) return tree;
  eat_punct(tree, "::");
  for (;;) {
    if (failed()) return tree;
    if (peek_punct("*")) {
      take_into(tree);
      return tree;
    }
    if (peek_group(Delimiter::Brace)) {
      tree.children.push_back(parse_use_group(*peek()));
      ++pos_;
      return tree;
    }
    if (!item_use_segment(peek())) {
      expect_ident(tree);
      return tree;
    }
    take_into(tree);
    if (peek_punct("::")) {
      expect_punct(tree, "::");
      continue;
    }
    if (eat_keyword(tree, "as")) {
      if (peek_ident("_")) take_into(tree);
      else expect_ident(tree);
    }
    return tree;
  }
}

Node Parser::parse_use_group(const TokenTree& group) {
  Node g = group_node(NodeKind::UseGroup, group);
  Parser in = sub(group);
  in.parse_comma_separated(g, [](Parser& p) { return p.parse_use_tree(); });
  return g;
}

Node Parser::parse_item_extern_crate(Node head) {
  head.kind = NodeKind::ItemExternCrate;
  take_into(head);  // `extern`
  take_into(head);  // `crate`
  if (!eat_keyword(head, "self")) expect_ident(head);
  if (eat_keyword(head, "as")) {
    if (peek_ident("_")) take_into(head);
    else expect_ident(head);
  }
  expect_punct(head, ";");
  return head;
}

Node Parser::parse_item_foreign_mod(Node head) {
  head.kind = NodeKind::ItemForeignMod;
  eat_keyword(head, "unsafe");
  head.children.push_back(parse_abi());
  if (failed()) return head;
  head.children.push_back(parse_foreign_body(*peek()));
  ++pos_;
  return head;
}

Node Parser::parse_foreign_body(const TokenTree& group) {
  Node body = group_node(NodeKind::ForeignBody, group);
  Parser in = sub(group);
  in.parse_inner_attrs(body);
  while (!in.at_end() && !in.failed()) body.children.push_back(in.parse_foreign_item());
  return body;
}

Node Parser::parse_foreign_item() {
  Node item(NodeKind::ForeignItemFn);
  parse_outer_attrs(item);
  if (failed()) return item;
  if (peek_macro_call()) {
    item.kind = NodeKind::ForeignItemMacro;
    Node mac = parse_macro_invocation(parse_path(PathStyle::Mod));
    bool braced = !failed() && mac.children.back().token.delimiter == Delimiter::Brace;
    item.children.push_back(std::move(mac));
    if (braced) eat_punct(item, ";");
    else expect_punct(item, ";");
    return item;
  }
  item.children.push_back(parse_visibility());
  std::size_t k = peek_ident("safe") || peek_ident("unsafe") ? 1 : 0;
  if (peek_ident("static", k)) {
    item.kind = NodeKind::ForeignItemStatic;
    if (k == 1) take_into(item);
    take_into(item);  // `static`
    eat_keyword(item, "mut");
    expect_ident(item);
    expect_punct(item, ":");
    item.children.push_back(parse_type());
    if (eat_punct(item, "=")) item.children.push_back(parse_expr());
    expect_punct(item, ";");
    return item;
  }
  if (peek_ident("type")) {
    item.kind = NodeKind::ForeignItemType;
    take_into(item);
    expect_ident(item);
    item.children.push_back(parse_generics());
    if (eat_punct(item, ":")) parse_bounds(item, true);
    item.children.push_back(parse_where_clause());
    expect_punct(item, ";");
    return item;
  }
  item.children.push_back(parse_signature());
  expect_punct(item, ";");
  return item;
}

Node Parser::parse_item_const(Node head) {
  head.kind = NodeKind::ItemConst;
  take_into(head);  // `const`
  if (peek_ident("_")) take_into(head);
  else expect_ident(head);
  head.children.push_back(parse_generics());
  expect_punct(head, ":");
  head.children.push_back(parse_type());
  if (eat_punct(head, "=")) head.children.push_back(parse_expr());
  head.children.push_back(parse_where_clause());
  expect_punct(head, ";");
  return head;
}

Node Parser::parse_item_static(Node head) {
  head.kind = NodeKind::ItemStatic;
  if (!peek_ident("static")) take_into(head);  // `safe` or `unsafe`
  expect_keyword(head, "static");
  eat_keyword(head, "mut");
  expect_ident(head);
  expect_punct(head, ":");
  head.children.push_back(parse_type());
  if (eat_punct(head, "=")) head.children.push_back(parse_expr());
  expect_punct(head, ";");
  return head;
}

Node Parser::parse_item_type(Node head) {
  head.kind = NodeKind::ItemType;
  take_into(head);  // `type`
  expect_ident(head);
  head.children.push_back(parse_generics());
  if (eat_punct(head, ":")) parse_bounds(head, true);
  head.children.push_back(parse_where_clause());
  if (eat_punct(head, "=")) head.children.push_back(parse_type());
  head.children.push_back(parse_where_clause());
  expect_punct(head, ";");
  return head;
}

Node Parser::parse_item_macro(Node head) {
  head.kind = NodeKind::ItemMacro;
  Node mac(NodeKind::Macro);
  if (peek_ident("macro_rules")) {
    // `macro_rules! name { ... }`: the name sits between the `!` and the body.
    mac.children.push_back(parse_path(PathStyle::Mod));
    expect_punct(mac, "!");
    expect_ident(mac);
    const TokenTree* g = peek();
    if (!failed() && (!g || !g->is_group() || g->delimiter == Delimiter::None)) {
      fail_here("expected one of `(`, `[`, or `{`");
      return head;
    }
    if (!failed()) take_into(mac);
  } else {
    mac = parse_macro_invocation(parse_path(PathStyle::Mod));
  }
  if (failed()) return head;
  bool braced = mac.children.back().token.delimiter == Delimiter::Brace;
  head.children.push_back(std::move(mac));
  // `m! { }` ends the item; `m!();` and `m![];` end with their `;`.
  if (!braced) expect_punct(head, ";");
  return head;
}

Node Parser::parse_item_group(const TokenTree& group) {
  Node g = group_node(NodeKind::ItemGroup, group);
  Parser in = sub(group);
  g.children.push_back(in.parse_item());
  in.expect_end();
  ++pos_;
  return g;
}

}  // namespace fastmoor::syntax
