#include "pinned_drop/expand.h"

#include "fastmoor/derive/context.h"
#include "syntax/error.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "utils/attrs.h"
#include "utils/helpers.h"
#include "utils/replace_receiver.h"

namespace fastmoor::pinned_drop {

using namespace syntax;
using utils::after_word;
using utils::need;
using utils::type_child;

namespace {

// Whether a node is the token of the keyword `k` (a raw identifier never is).
bool is_word(const Node& n, Keyword k) { return n.is_token() && n.token.is(k); }

// The names that the expansion introduces where the user's body can see
// them. Items resolve alike whatever their hygiene, so each takes another
// name (underscores appended) when the block's own tokens spell it: a body
// that calls a `fn __drop_inner()` of its module, imports something under
// that name or has a parameter of it keeps meaning its own.
// Each is a stream of the one identifier, the form the templates take.
struct GeneratedNames {
  TokenStream inner_trait;   // the trait local to `drop`'s body
  TokenStream inner_method;  // its one method, which holds the user's body
  TokenStream crate_alias;   // the runtime library inside the anonymous constant
  TokenStream core_alias;    // `core` there, for the errors of `#[cfg]`-gated items
};

// The names for `item`: each wanted one, or a longer one where the item spells it.
void choose_names(const Node& item, GeneratedNames& names) {
  static constexpr std::string_view kWanted[] = {"__DropInner", "__drop_inner", derive::kCrateAlias, "__fastmoor_core"};
  TokenStream* slots[] = {&names.inner_trait, &names.inner_method, &names.crate_alias, &names.core_alias};
  derive::UserNames used = derive::UserNames::of(item);
  for (std::size_t i = 0; i < 4; ++i) slots[i]->push_back(used.fresh(make_ident(Text(kWanted[i]))));
}

// An outer attribute node from the template (a string literal), with call-site spans.
Node attribute_node(const char* tmpl) {
  TokenStream tokens;
  utils::quote_slots(tokens, tmpl, kCallSite, nullptr, 0);
  ParseState state;
  Parser p(tokens, kCallSite, state);
  Node attr;
  if (!p.parse_attribute(attr, false) || !p.at_end()) internal_error("internal error: generated attribute does not parse");
  return attr;
}

// The method's receiver, the first entry of its parameter list.
Node& receiver_of(Node& sig) {
  if (Node* receiver = need(sig.child(NodeKind::FnParams)).child(NodeKind::Receiver)) return *receiver;
  internal_error("drop() should have a receiver");
}

// Puts the block of a `$b:block` fragment in place of the invisible group
// around it, so that statements go into the block itself.
void unwrap_fn_block(Node& method) {
  // The parser keeps a fragment as a Block node with the invisible delimiter
  // whose only child is the braced block.
  Node* block = method.child(NodeKind::Block);
  while (block && block->group && block->token.delimiter == Delimiter::None && block->children.size() == 1) {
    Node* braced = block->child(NodeKind::Block);
    if (!braced) break;
    Node inner = FM_MOVE(*braced);
    *block = FM_MOVE(inner);
  }
}

// The user's method as the one method of the local trait's implementation:
// its attributes, receiver, return type and body as written, under the
// generated name. The markers, visibility and own generics that the outer
// `drop` keeps (and the compiler judges there) are left out, so that the
// inner method matches the plain declaration of the local trait.
// Appends its tokens to `out`.
void print_inner_method(const Node& method, const TokenTree& name, TokenStream& out) {
  Node inner = method;
  Array<Node>& parts = inner.children;
  for (std::size_t i = 0; i < parts.size();) {
    Node& part = parts[i];
    if (part.kind == NodeKind::Visibility) part = Node(NodeKind::Visibility);
    if (is_word(part, Keyword::Default)) {
      utils::remove_children(parts, i);
      continue;
    }
    ++i;
  }
  Node& sig = need(inner.child(NodeKind::Signature));
  Array<Node>& s = sig.children;
  for (std::size_t i = 0; i < s.size();) {
    const Node& c = s[i];
    bool marker = is_word(c, Keyword::Const) || is_word(c, Keyword::Async) || is_word(c, Keyword::Safe) || c.kind == NodeKind::Abi;
    if (marker)
      utils::remove_children(s, i);
    else
      ++i;
  }
  need(after_word(sig, "fn")).token = name;
  need(sig.child(NodeKind::Generics)) = Node(NodeKind::Generics);
  need(sig.child(NodeKind::WhereClause)) = Node(NodeKind::WhereClause);
  // It is called once, from the generated `drop`, by construction.
  print(attribute_node("#[allow(clippy::single_call_fn)]"), out);
  print(inner, out);
}

// Inserts `unsafe` after the method's `const` and `async` markers, at the
// span of the token it precedes: the method then spans the user's tokens
// alone, so that the compiler's errors about the whole method (two active
// `drop`s under `#[cfg]`) point at it rather than at the attribute.
void mark_unsafe(Node& sig) {
  Array<Node>& c = sig.children;
  std::size_t at = 0;
  while (at < c.size() && (is_word(c[at], Keyword::Const) || is_word(c[at], Keyword::Async))) ++at;
  SpanId span = at < c.size() ? c[at].first_span() : kCallSite;
  c.insert(c.begin() + static_cast<std::ptrdiff_t>(at), token_node(make_ident("unsafe", span)));
}

// Drops `mut` from the receiver and returns its `self` token.
void take_receiver_self(Node& sig, TokenStream& out) {
  Array<Node>& c = receiver_of(sig).children;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (is_word(c[i], Keyword::Mut)) {
      utils::remove_children(c, i);
      if (i == c.size()) break;
    }
    if (is_word(c[i], Keyword::SelfValue)) {
      out.push_back(c[i].token);
      return;
    }
  }
  internal_error("drop() should have a receiver");
}

// The printed parts of one `drop` and the statements made of them.
struct MethodParts {
  TokenStream inner, receiver, generics, self_ty, where, self_token, body;
};

// One `drop` of the block: the outer method becomes the runtime trait's
// `unsafe fn drop`, whose body declares the local trait, implements it for
// the block's type with the block's generics and the user's method, and
// calls it. The user's method is an ordinary (safe) method of that
// implementation, so `self`, `Self`, `Self::Variant`, captures in format
// strings and macros mean there what they mean in an inherent method.
void expand_method(Node& method, const Node& impl, const GeneratedNames& names) {
  unwrap_fn_block(method);
  Node* sig_node = method.child(NodeKind::Signature);
  Node* block = method.child(NodeKind::Block);
  if (!sig_node || !block) unreachable();
  Node& sig = *sig_node;
  const Node* receiver_ty = type_child(receiver_of(sig));
  if (!receiver_ty) internal_error("drop() should have a receiver");
  // The parts are read before the signature changes below, which moves them.
  MethodParts p;
  print_inner_method(method, names.inner_method[0], p.inner);
  print(*receiver_ty, p.receiver);
  print(need(impl.child(NodeKind::Generics)), p.generics);
  print(need(type_child(impl)), p.self_ty);
  const Node& where = need(impl.child(NodeKind::WhereClause));
  if (has_predicates(where)) print(where, p.where);

  mark_unsafe(sig);
  take_receiver_self(sig, p.self_token);
  TokenStream& body = p.body;
  FASTMOOR_QUOTE(body,
                 "trait #trait_name {"
                 "    fn #method_name(self: #receiver);"
                 "}"
                 "impl #generics #trait_name for #self_ty #where {"
                 "    #inner"
                 "}"
                 "#trait_name::#method_name(#self_token);",
                 kCallSite, {"trait_name", names.inner_trait}, {"method_name", names.inner_method},
                 {"receiver", p.receiver, &p.receiver}, {"generics", p.generics, &p.generics},
                 {"self_ty", p.self_ty, &p.self_ty}, {"where", p.where, &p.where}, {"inner", p.inner, &p.inner},
                 {"self_token", p.self_token, &p.self_token});
  // The block keeps its braces; its statements are the generated tokens.
  Array<Node>& statements = block->children;
  statements.clear();
  statements.reserve(body.size());
  for (TokenTree& t : body) add_child(*block).token = FM_MOVE(t);  // a fresh node is a token leaf
  // The runtime trait's method spans the user's `fn drop`; the code in it is
  // generated, and no item inside a function body is public API. (Inserted
  // last: the references above point into the method's children.)
  method.children.insert(method.children.begin(),
                         attribute_node("#[allow(clippy::missing_inline_in_public_items)]"));
}

// `#[cfg(..)] core_alias::compile_error! { ".." }`: a gated item's error,
// under its own `#[cfg]` attributes, in place of the item. No item may stand
// among an impl's items, so the call goes through the `core` that the
// anonymous constant around the block declares, which no user macro shadows.
Node gated_error_item(const Node& item, const SyntaxError& error, const GeneratedNames& names) {
  Node out(NodeKind::ImplItemVerbatim);
  for (const Node& c : item.children)
    if (c.kind == NodeKind::Attribute && utils::path_is_ident(utils::attr_path(c), "cfg")) add_child(out) = Node(c);
  TokenStream prefix;
  FASTMOOR_QUOTE(prefix, "#core::", kCallSite, {"core", names.core_alias});
  TokenStream call = compile_error_call(error, FM_MOVE(prefix));
  for (TokenTree& t : call) add_child(out).token = FM_MOVE(t);
  return out;
}

void expand_with(Node& item, const syntax::Array<GatedError>& gated, const GeneratedNames& names) {
  // The rewritten block is not part of the user's API.
  std::size_t attrs_end = 0;
  while (attrs_end < item.children.size() && item.children[attrs_end].kind == NodeKind::Attribute) ++attrs_end;
  item.children.insert(item.children.begin() + static_cast<std::ptrdiff_t>(attrs_end),
                       attribute_node("#[doc(hidden)]"));

  if (item.kind != NodeKind::ItemImpl) unreachable();
  Node* trait_path = item.child(NodeKind::Path);
  if (!trait_path) internal_error("unexpected inherent impl");
  if (utils::without_type_groups(need(type_child(item))).kind != NodeKind::TypePath) unreachable();
  // Only the trait's name points at the user's `PinnedDrop`: errors about the
  // implementation name it there, while the generated prefix stays the
  // macro's own (a path spelled at the user's span is theirs to lint).
  TokenStream trait_tokens;
  FASTMOOR_QUOTE(trait_tokens, "#alias::__private::PinnedDrop", kCallSite, {"alias", names.crate_alias});
  trait_tokens.back().set_span(trait_path->first_span());
  Node parsed;
  if (!utils::parse_type_into(trait_tokens, parsed)) internal_error("internal error: trait path does not parse");
  if (parsed.kind != NodeKind::TypePath) unreachable();
  *trait_path = FM_MOVE(need(parsed.child(NodeKind::Path)));

  // The items are the body's children of the impl-item category; rewriting
  // one changes its own children only.
  std::size_t position = 0;
  for (Node& impl_item : need(item.child(NodeKind::ImplBody)).children) {
    if (node_category(impl_item.kind) != NodeCategory::ImplItem) continue;
    const GatedError* error = nullptr;
    for (const GatedError& g : gated)
      if (g.item == position) error = &g;
    ++position;
    if (error) {
      impl_item = gated_error_item(impl_item, error->error, names);
      continue;
    }
    if (impl_item.kind != NodeKind::ImplItemFn) unreachable();
    expand_method(impl_item, item, names);
  }
  if (position == 0) unreachable();
}

}  // namespace

void expand_impl(Node& item, const syntax::Array<GatedError>& gated) {
  GeneratedNames names;
  choose_names(item, names);
  expand_with(item, gated, names);
}

TokenStream expand(Node item, const syntax::Array<GatedError>& gated) {
  GeneratedNames names;
  choose_names(item, names);
  expand_with(item, gated, names);
  // `::fastmoor` is not the runtime library everywhere (a 2015 crate that
  // declares `extern crate fastmoor;` in a module, or none at all), while an
  // `extern crate` of its own finds it in every edition.
  TokenStream core, item_tokens, out;
  if (!gated.empty())
    FASTMOOR_QUOTE(core, "#[allow(unused_extern_crates)] extern crate core as #core;", kCallSite,
                   {"core", names.core_alias});
  print(item, item_tokens);
  FASTMOOR_QUOTE(out,
                 "const _: () = {"
                 "    #[allow(unused_extern_crates)]"
                 "    extern crate fastmoor as #alias;"
                 "    #core"
                 "    #item"
                 "};",
                 kCallSite, {"alias", names.crate_alias}, {"core", core, &core}, {"item", item_tokens, &item_tokens});
  return out;
}

}  // namespace fastmoor::pinned_drop
