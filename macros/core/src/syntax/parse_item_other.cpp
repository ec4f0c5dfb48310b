// Items other than structs, enums, unions and impls: functions, modules, traits,
// use declarations, extern crates and blocks, constants, statics, type aliases
// and macro items.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

// A use-tree segment: an identifier or a path keyword.
bool item_use_segment(const TokenTree* t) {
  // The null test comes first because callers pass peek() straight in, and that is null at the end
  // of the stream.
  if (!t || !t->is_ident()) return false;
  if (!is_reserved(t->keyword)) return !t->is(Keyword::Underscore);
  // Of the reserved words, those in kPathKeywords pass, so one of them can stand wherever a name
  // can in a use path.
  return keyword_in(t->keyword, kPathKeywords);
}

}  // namespace

// Accepts the three shapes a visibility takes inside an invisible group: nothing, `pub`, and `pub`
// with a parenthesised group whose contents are not looked at. A group holding `pub fn f() {}` has
// five tokens and so counts as an item.
bool Parser::is_vis_fragment(const TokenTree& t) {
  if (!t.is_group(Delimiter::None)) return false;
  const TokenStream& s = t.stream;
  if (s.empty()) return true;
  if (s.size() == 1) return s[0].is(Keyword::Pub);
  return s.size() == 2 && s[0].is(Keyword::Pub) && s[1].is_group(Delimiter::Parenthesis);
}

bool Parser::parse_item(Node& out) {
  // A successful enter() has to be matched by one leave(), also when parsing fails. That is why
  // the result goes through `ok` instead of being returned early.
  if (!enter()) return false;
  bool ok;
  // An invisible group at item position holds an item, unless it is a `$vis` fragment.
  if (peek_group(Delimiter::None) && !is_vis_fragment(*peek())) {
    // The group is only peeked here; parse_item_group moves past it itself once its contents have
    // parsed.
    ok = parse_item_group(out, *peek());
  } else {
    // This is the starting kind, which a production replaces once it knows the item.
    // parse_item_macro2 leaves it, and parse_item_fn, parse_item_const and parse_item_type test
    // the kind on entry to tell items from impl items, so it must be set before they run.
    out.kind = NodeKind::ItemVerbatim;
    // Room for the attributes and children of most items, nine (936 bytes):
    // ten or more would be a large request to malloc, which is much slower.
    out.children.reserve(9);
    // Attributes are read first because the lookahead in item_production counts from the current
    // token, which must be the visibility or the first keyword.
    ok = read_outer_attrs(out) && parse_item_rest(out);
  }
  leave();
  return ok;
}

// Counts the tokens of the visibility without consuming them, so that item_production can look
// past it: `struct S` gives 0, `pub struct S` gives 1 and `pub(crate) struct S` gives 2.
std::size_t Parser::item_keyword_offset() const {
  if (peek(Keyword::Pub)) {
    const TokenTree* g = peek(1);
    if (g && g->is_group(Delimiter::Parenthesis) && !g->stream.empty()) {
      const TokenTree& first = g->stream[0];
      // Parentheses after `pub` belong to it only when they open with one of these keywords. In
      // `pub (A, B)` they are something else, and the offset is 1.
      if (keyword_in(first.keyword, kKeywordSet<Keyword::Crate, Keyword::SelfValue, Keyword::Super, Keyword::In>))
        return 2;
    }
    return 1;
  }
  // A visibility fragment is one token to this parser, whatever it holds inside, even when it is
  // empty.
  if (peek() && is_vis_fragment(*peek())) return 1;
  return 0;
}

// Items nest through here (`fn f() { fn g() { .. } }`, `mod m { mod n { .. } }`),
// so the frame stays small: the production is chosen first and called from one
// place, where unoptimised builds would give every call its own argument slot.
bool Parser::parse_item_rest(Node& head) {
  // A null production means that item_production has failed already, so nothing more is reported
  // here.
  Element production = item_production(head);
  return production && (this->*production)(head);
}

// Chooses the parser for the item by lookahead. Structs, enums, unions and macros return with
// nothing consumed. The others have their visibility read into a child of `head` first, so the
// chosen production starts at the item's own keyword or qualifiers.
Parser::Element Parser::item_production(Node& head) {
  std::size_t k = item_keyword_offset();
  // `union` needs a name after it to count as a keyword, so a macro call such as `union!{}` falls
  // through to the macro tests below.
  if (peek_any(kKeywordSet<Keyword::Struct, Keyword::Enum>, k) || (peek(Keyword::Union, k) && peek_plain_ident(k + 1)))
    return &Parser::parse_item_adt;
  // `impl`, after `default` and `unsafe`, each optional.
  std::size_t impl = k + peek(Keyword::Default, k);
  // Each peek() adds 0 or 1. For `pub default unsafe impl`, k is 1 and the index goes to 2 and
  // then 3, where `impl` stands. Nothing is consumed by this, so `unsafe fn` goes on to the switch
  // unharmed.
  impl += peek(Keyword::Unsafe, impl);
  if (peek(Keyword::Impl, impl)) {
    Node& vis = add_child(head);
    if (!parse_visibility(vis)) return nullptr;
    // An impl keeps a visibility child only if one was written. The items that reach the switch
    // below keep theirs even when it is empty.
    if (vis.empty()) head.children.pop_back();
    return &Parser::parse_item_impl;
  }
  // This form needs its own test because a name stands between the `!` and the body. Both macro
  // tests require k to be 0, since a macro item takes no visibility.
  if (k == 0 && peek(Keyword::MacroRules) && peek_punct('!', 1) && peek_plain_ident(2)) return &Parser::parse_item_macro;
  if (k == 0 && peek_macro_call()) return &Parser::parse_item_macro;
  // The visibility is consumed here, so the peeks below count from the item's keyword and no
  // longer add k.
  if (!parse_visibility(add_child(head))) return nullptr;
  const TokenTree* t = peek();
  // The end of the stream and tokens that are not identifiers become Keyword::None, which reaches
  // the default case and fails with ExpectedItem.
  Keyword s = t && t->is_ident() ? t->keyword : Keyword::None;
  switch (s) {
    case Keyword::Use:
      return &Parser::parse_item_use;
    case Keyword::Fn: case Keyword::Async:
      return &Parser::parse_item_fn;
    case Keyword::Static:
      return &Parser::parse_item_static;
    case Keyword::Mod:
      return &Parser::parse_item_mod;
    case Keyword::Trait: case Keyword::Auto:
      return &Parser::parse_item_trait;
    case Keyword::Type:
      return &Parser::parse_item_type;
    case Keyword::Const:
      // `const` is either a qualifier of a function, as in `const fn f()`, or the start of a
      // constant, as in `const N: u8 = 1;`. The next token decides.
      return peek_any(kFnStartKeywords, 1) ? &Parser::parse_item_fn : &Parser::parse_item_const;
    case Keyword::Extern: {
      if (peek(Keyword::Crate, 1)) return &Parser::parse_item_extern_crate;
      // The ABI string is optional, so the brace of a foreign block is at 1 in `extern { }` and at
      // 2 in `extern "C" { }`. Without a brace there, `extern` qualifies a function.
      std::size_t j = peek(1) && peek(1)->is_literal() ? 2 : 1;
      return peek_group(Delimiter::Brace, j) ? &Parser::parse_item_foreign_mod : &Parser::parse_item_fn;
    }
    case Keyword::Unsafe:
      if (peek(Keyword::Extern, 1)) {
        // The same test as for a plain `extern`, moved on by one token: in `unsafe extern "C" { }`
        // the brace is at 3.
        std::size_t j = peek(2) && peek(2)->is_literal() ? 3 : 2;
        return peek_group(Delimiter::Brace, j) ? &Parser::parse_item_foreign_mod : &Parser::parse_item_fn;
      }
      if (peek(Keyword::Mod, 1)) return &Parser::parse_item_mod;
      if (peek_any(kKeywordSet<Keyword::Trait, Keyword::Auto>, 1)) return &Parser::parse_item_trait;
      return &Parser::parse_item_fn;
    case Keyword::Safe:
      return peek(Keyword::Static, 1) ? &Parser::parse_item_static : &Parser::parse_item_fn;
    case Keyword::Macro:
      // Without a name after it, `macro` does not start an item, and the break leads to the
      // ExpectedItem failure.
      if (peek_plain_ident(1)) return &Parser::parse_item_macro2;
      break;
    default:
      break;
  }
  fail(Diag::ExpectedItem);
  return nullptr;
}

bool Parser::parse_item_adt(Node& head) {
  // The attributes in `head` stay first: the item reads none of its own after them.
  return parse_derive_input(head);
}

bool Parser::parse_item_macro2(Node& head) {
  // Macros 2.0 are unstable; their definition is kept as tokens.
  take_into(head, 2);
  // The parameter list is optional: both `macro m($x:expr) { .. }` and `macro m { .. }` pass, but
  // the braces are required.
  if (peek_group(Delimiter::Parenthesis)) take_into(head);
  if (!peek_group(Delimiter::Brace)) return fail_expected("{");
  take_into(head);
  return true;
}

bool Parser::parse_item_fn(Node& head) {
  // Impl items share this function. The incoming kind tells them apart, so it has to be read
  // before it is overwritten; parse_item_const and parse_item_type work the same way.
  head.kind = head.kind == NodeKind::ImplItemVerbatim ? NodeKind::ImplItemFn : NodeKind::ItemFn;
  if (!parse_signature(add_child(head))) return false;
  // A signature ended by `;` is accepted for every caller. Trait methods without a body depend on
  // this, since parse_trait_item gets here through the impl item parser.
  if (peek_punct(';')) {
    take_into(head);
    return true;
  }
  return parse_block(add_child(head));
}

bool Parser::parse_item_mod(Node& head) {
  head.kind = NodeKind::ItemMod;
  eat_keyword(head, Keyword::Unsafe);
  if (!expect_keyword(head, Keyword::Mod) || !expect_ident(head)) return false;
  // With braces the module ends at its body, and no `;` is looked for. Without them the `;` is
  // required.
  if (peek_group(Delimiter::Brace)) return parse_mod_body(add_child(head), take_group());
  return expect(head, ';');
}

// Parses the contents with a parser of their own over the group's tokens, so an item cannot run
// past the closing brace. Inner attributes are read first, then items until the end; empty braces
// give a body without items.
bool Parser::parse_mod_body(Node& body, const TokenTree& group) {
  set_group_node(body, NodeKind::ModBody, group);
  Parser in = sub(group);
  if (!in.read_inner_attrs(body)) return false;
  while (!in.at_end())
    if (!in.parse_item(add_child(body))) return false;
  return true;
}

bool Parser::parse_item_trait(Node& head) {
  head.kind = NodeKind::ItemTrait;
  eat_keyword(head, Keyword::Unsafe);
  eat_keyword(head, Keyword::Auto);
  if (!expect_keyword(head, Keyword::Trait) || !expect_ident(head) || !parse_generics(add_child(head))) return false;
  // A trait alias is told from a trait only here, after the generics, so the kind set at the top
  // is replaced.
  if (peek_lone('=', '=')) {
    head.kind = NodeKind::ItemTraitAlias;
    take_into(head);
    return parse_bounds(head, true) && parse_where_clause(add_child(head)) && expect(head, ';');
  }
  if (peek_lone(':', ':')) {
    take_into(head);
    // The bounds may be empty after the colon, as in `trait T: {}` or `trait T: where U: V {}`.
    // The colon is kept as a token and parse_bounds is not called.
    if (!peek_group(Delimiter::Brace) && !peek(Keyword::Where) && !parse_bounds(head, true)) return false;
  }
  if (!parse_where_clause(add_child(head))) return false;
  if (!peek_group(Delimiter::Brace)) return fail_expected("{");
  return parse_trait_body(add_child(head), take_group());
}

bool Parser::parse_trait_body(Node& body, const TokenTree& group) {
  set_group_node(body, NodeKind::TraitBody, group);
  Parser in = sub(group);
  if (!in.read_inner_attrs(body)) return false;
  while (!in.at_end())
    if (!in.parse_trait_item(add_child(body))) return false;
  return true;
}

bool Parser::parse_trait_item(Node& item) {
  // Trait items are impl items whose bodies and values may be left out, which
  // parse_impl_item accepts already: the same shapes under the trait kinds.
  if (!parse_impl_item(item)) return false;
  switch (item.kind) {
    case NodeKind::ImplItemConst: item.kind = NodeKind::TraitItemConst; break;
    case NodeKind::ImplItemType: item.kind = NodeKind::TraitItemType; break;
    case NodeKind::ImplItemFn: item.kind = NodeKind::TraitItemFn; break;
    case NodeKind::ImplItemMacro: item.kind = NodeKind::TraitItemMacro; break;
    // A kind without a trait counterpart in this list stays as parse_impl_item set it.
    default: break;
  }
  return true;
}

bool Parser::parse_item_use(Node& head) {
  head.kind = NodeKind::ItemUse;
  take_into(head);  // `use`
  return parse_use_tree(add_child(head)) && expect(head, ';');
}

// Puts the segments and their `::` into one flat node; only a brace group gets a child. For
// `a::b::{c, d::*}` the tree holds `a`, `::`, `b`, `::` and a group with two trees of its own.
// Nesting goes back through here from parse_use_group, so every exit from the loop is a break that
// reaches leave().
bool Parser::parse_use_tree(Node& tree) {
  if (!enter()) return false;
  tree.kind = NodeKind::UseTree;
  eat_punct(tree, "::");
  bool ok = true;
  for (;;) {
    if (peek_punct('*')) {
      take_into(tree);
      break;
    }
    if (peek_group(Delimiter::Brace)) {
      ok = parse_use_group(add_child(tree), take_group());
      break;
    }
    if (!item_use_segment(peek())) {
      // Something has to follow a `::`, so `use a::;` arrives here with the `;` as its current
      // token.
      ok = expect_ident(tree);
      break;
    }
    take_into(tree);
    if (peek_punct("::")) {
      take_into(tree, 2);
      continue;
    }
    if (eat_keyword(tree, Keyword::As)) {
      if (peek(Keyword::Underscore)) take_into(tree);
      else ok = expect_ident(tree);
    }
    break;
  }
  leave();
  return ok;
}

bool Parser::parse_use_group(Node& g, const TokenTree& group) {
  set_group_node(g, NodeKind::UseGroup, group);
  Parser in = sub(group);
  return in.parse_comma_separated(g, &Parser::parse_use_tree);
}

bool Parser::parse_item_extern_crate(Node& head) {
  head.kind = NodeKind::ItemExternCrate;
  take_into(head);  // `extern`
  take_into(head);  // `crate`
  if (!eat_keyword(head, Keyword::SelfValue) && !expect_ident(head)) return false;
  if (eat_keyword(head, Keyword::As)) {
    if (peek(Keyword::Underscore)) take_into(head);
    else if (!expect_ident(head)) return false;
  }
  return expect(head, ';');
}

bool Parser::parse_item_foreign_mod(Node& head) {
  head.kind = NodeKind::ItemForeignMod;
  eat_keyword(head, Keyword::Unsafe);
  // The `&&` makes sure that the ABI is consumed before take_group() is called. The brace itself
  // needs no test, because item_production saw it at that position.
  return parse_abi(add_child(head)) && parse_foreign_body(add_child(head), take_group());
}

bool Parser::parse_foreign_body(Node& body, const TokenTree& group) {
  set_group_node(body, NodeKind::ForeignBody, group);
  Parser in = sub(group);
  if (!in.read_inner_attrs(body)) return false;
  while (!in.at_end())
    if (!in.parse_foreign_item(add_child(body))) return false;
  return true;
}

bool Parser::parse_foreign_item(Node& item) {
  // A function is the assumed kind; the macro, static and type branches replace it.
  item.kind = NodeKind::ForeignItemFn;
  if (!read_outer_attrs(item)) return false;
  if (peek_macro_call()) {
    item.kind = NodeKind::ForeignItemMacro;
    Node& mac = add_child(item);
    if (!parse_macro_call(mac)) return false;
    bool braced = mac.children.back().token.delimiter == Delimiter::Brace;
    if (braced) {
      // After braces the `;` is optional but is taken if present, as otherwise it would be read as
      // the start of the next foreign item.
      eat_punct(item, ';');
      return true;
    }
    return expect(item, ';');
  }
  if (!parse_visibility(add_child(item))) return false;
  // k is 1 when a `safe` or `unsafe` stands first. The qualifier is only looked past, since
  // parse_item_static and parse_signature are to read it themselves.
  std::size_t k = peek_any(kKeywordSet<Keyword::Safe, Keyword::Unsafe>);
  if (peek(Keyword::Static, k)) {
    // The tokens of an item static, under the foreign kind.
    if (!parse_item_static(item)) return false;
    // This must follow the call, because parse_item_static sets the kind to ItemStatic.
    item.kind = NodeKind::ForeignItemStatic;
    return true;
  }
  if (peek(Keyword::Type)) {
    item.kind = NodeKind::ForeignItemType;
    take_into(item);
    if (!expect_ident(item) || !parse_generics(add_child(item))) return false;
    if (eat_punct(item, ':') && !parse_bounds(item, true)) return false;
    return parse_where_clause(add_child(item)) && expect(item, ';');
  }
  // A foreign function has no body, so a brace after the signature fails at the `;`.
  return parse_signature(add_child(item)) && expect(item, ';');
}

bool Parser::parse_item_const(Node& head) {
  head.kind = head.kind == NodeKind::ImplItemVerbatim ? NodeKind::ImplItemConst : NodeKind::ItemConst;
  // `const`, the name, generics, `:`, the type, `=`, the value, a where clause and `;`.
  if (head.children.capacity() < head.children.size() + 9) head.children.reserve(head.children.size() + 9);
  take_into(head);  // `const`
  if (peek(Keyword::Underscore)) take_into(head);
  else if (!expect_ident(head)) return false;
  if (!parse_generics(add_child(head)) || !expect(head, ':') || !parse_type(add_child(head))) return false;
  // The value may be missing, as in `const N: usize;` in a trait.
  if (eat_punct(head, '=') && !parse_expr(add_child(head))) return false;
  return parse_where_clause(add_child(head)) && expect(head, ';');
}

bool Parser::parse_item_static(Node& head) {
  head.kind = NodeKind::ItemStatic;
  // Callers have checked that `static` is the current token or the next one, so the token taken
  // here can only be the qualifier.
  if (!peek(Keyword::Static)) take_into(head);  // `safe` or `unsafe`
  if (!expect_keyword(head, Keyword::Static)) return false;
  eat_keyword(head, Keyword::Mut);
  if (!expect_ident(head) || !expect(head, ':') || !parse_type(add_child(head))) return false;
  if (eat_punct(head, '=') && !parse_expr(add_child(head))) return false;
  return expect(head, ';');
}

bool Parser::parse_item_type(Node& head) {
  head.kind = head.kind == NodeKind::ImplItemVerbatim ? NodeKind::ImplItemType : NodeKind::ItemType;
  take_into(head);  // `type`
  if (!expect_ident(head) || !parse_generics(add_child(head))) return false;
  if (eat_punct(head, ':') && !parse_bounds(head, true)) return false;
  // A where clause may stand before the `=` or after the type, as in `type A<T> = B where T: C;`.
  // Both places get a child, so the node has two where-clause nodes even if neither clause is
  // written.
  if (!parse_where_clause(add_child(head))) return false;
  if (eat_punct(head, '=') && !parse_type(add_child(head))) return false;
  return parse_where_clause(add_child(head)) && expect(head, ';');
}

bool Parser::parse_item_macro(Node& head) {
  head.kind = NodeKind::ItemMacro;
  Node& mac = add_child(head);
  mac.kind = NodeKind::Macro;
  if (peek(Keyword::MacroRules)) {
    // `macro_rules! name { ... }`: the name sits between the `!` and the body.
    if (!parse_path(add_child(mac), PathStyle::Mod) || !expect(mac, '!') || !expect_ident(mac)) return false;
    const TokenTree* g = peek();
    // An invisible group is refused, as the body needs delimiters that were really written.
    if (!g || !g->is_group() || g->delimiter == Delimiter::None) return fail(Diag::ExpectedDelimiter);
    take_into(mac);
  } else if (!parse_macro_call(mac)) {
    return false;
  }
  // This relies on the delimited body being the last child of the macro node, which holds for both
  // branches above.
  bool braced = mac.children.back().token.delimiter == Delimiter::Brace;
  // `m! { }` ends the item; `m!();` and `m![];` end with their `;`.
  return braced || expect(head, ';');
}

// The caller has only peeked at the group. Its contents must be exactly one item, which may itself
// be another invisible group, and expect_done() refuses tokens left over. The outer parser moves
// past the group only after that has succeeded.
bool Parser::parse_item_group(Node& g, const TokenTree& group) {
  set_group_node(g, NodeKind::ItemGroup, group);
  Parser in = sub(group);
  if (!in.parse_item(add_child(g)) || !in.expect_done()) return false;
  bump();
  return true;
}

}  // namespace fastmoor::syntax
