// The generation context, built once per derive, and the item validations.
#include "fastmoor/derive/context.h"

#include "fastmoor/derive/field_type_proof.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "syntax/views.h"
#include "utils/helpers.h"
#include "utils/lifetimes.h"

namespace fastmoor::derive {

using namespace syntax;

// The first match wins for each part, and `out` must start out all null because a filled part is
// not replaced. Only direct children are looked at, so the fields or generics of anything nested
// are not mistaken for the item's.
void adt_parts(const Node& item, AdtParts& out) {
  const char* keyword = item.kind == NodeKind::ItemStruct ? "struct"
                        : item.kind == NodeKind::ItemEnum ? "enum"
                                                          : "union";
  // Kept apart so that a named field list wins over an unnamed one wherever each stands among the
  // children.
  const Node* unnamed = nullptr;
  const Array<Node>& c = item.children;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Node& n = c[i];
    switch (n.kind) {
      case NodeKind::Visibility:
        if (!out.vis) out.vis = &n;
        break;
      case NodeKind::Generics:
        if (!out.generics) out.generics = &n;
        break;
      case NodeKind::WhereClause:
        if (!out.where_clause) out.where_clause = &n;
        break;
      case NodeKind::FieldsNamed:
        if (!out.data && item.kind != NodeKind::ItemEnum) out.data = &n;
        break;
      case NodeKind::FieldsUnnamed:
        if (!unnamed && item.kind == NodeKind::ItemStruct) unnamed = &n;
        break;
      case NodeKind::EnumBody:
        if (!out.data && item.kind == NodeKind::ItemEnum) out.data = &n;
        break;
      case NodeKind::Token:
        // The name is the child right after the keyword. Stopping at the first match matters where
        // the keyword can also be a name: in `union union { .. }` the first token is the keyword
        // and the second is the name.
        if (!out.name && i + 1 < c.size() && n.is_ident(keyword)) out.name = &c[i + 1];
        break;
      default:
        break;
    }
  }
  if (!out.data) out.data = unnamed;
  if (!out.vis || !out.name || !out.generics || !out.where_clause) unreachable();
  // Only a struct may have no data: that is the unit struct `struct S;`.
  if (!out.data && item.kind != NodeKind::ItemStruct) unreachable();
}

const Node* field_list_of(const Node& item_or_variant) {
  const Node* unnamed = nullptr;
  for (const Node& n : item_or_variant.children) {
    if (n.kind == NodeKind::FieldsNamed) return &n;
    if (n.kind == NodeKind::FieldsUnnamed && !unnamed) unnamed = &n;
  }
  return unnamed;
}

// Direct children only, so the identifiers and colons inside a type such as `a::B` are not taken
// for the field's name or colon.
void field_parts(const Node& field, FieldParts& out) {
  for (const Node& n : field.children) {
    if (n.kind == NodeKind::Visibility) {
      if (!out.vis) out.vis = &n;
    } else if (n.is_token()) {
      if (!out.name && n.token.is_ident()) out.name = &n;
      if (!out.colon && n.token.is_punct(':')) out.colon = &n;
    } else if (!out.ty && is_type_kind(n.kind)) {
      out.ty = &n;
    }
  }
  if (!out.vis || !out.ty) unreachable();
}

std::size_t field_count(const Node& list) {
  std::size_t count = 0;
  // Children of other kinds, such as separators, add 0.
  for (const Node& n : list.children) count += n.kind == NodeKind::Field;
  return count;
}

Node item_self_type(const Node& item) {
  AdtParts adt;
  adt_parts(item, adt);
  TokenStream tokens;
  tokens.push_back(adt.name->token);
  // Bounds do not belong in a type, so `struct S<T: Copy>` gives `S<T>`. These tokens come from an
  // item that has already parsed, which is why a failure below is an internal error and not the
  // user's.
  append(tokens, type_generics(*adt.generics));
  Node parsed;
  if (!utils::parse_type_into(tokens, parsed)) internal_error("internal error: the item's own type does not parse");
  return parsed;
}

void where_with(const Node& where_clause, const TokenStream& predicate, TokenStream& out) {
  const Array<Node>& c = where_clause.children;
  // A clause may be empty, a bare `where`, or full, and the keyword is added only in the first
  // case. With the predicate `U: X`, both an empty clause and a bare `where` give `where U: X`,
  // while `where T: Copy` gives `where T: Copy, U: X`.
  if (c.empty() || !c[0].is_ident("where")) out.push_back(make_ident("where"));
  print(where_clause, out);
  // No comma without predicates, where it would follow `where` directly, and none after a trailing
  // comma, where it would be doubled.
  if (has_predicates(where_clause) && !c.back().is_punct(',')) out.push_back(make_punct(',', Spacing::Alone));
  append(out, predicate);
}

namespace {

constexpr std::string_view kMarker = "MustNotImplDropUsePinnedDropInstead";

// Records an identifier of the item's that a generated name could take.
void see(UserNames& out, const TokenTree& t) {
  // Generated names start with `_` or end in the marker, so other identifiers cannot clash and are
  // dropped: `Foo` is ignored, `__Foo` is kept, and `r#_x` is kept as `_x`.
  std::string_view s = unraw(t.text);
  // The length test must come first, or the subtraction would wrap around for a shorter name.
  bool marker = s.size() >= kMarker.size() && s.substr(s.size() - kMarker.size()) == kMarker;
  if (s.empty() || (s[0] != '_' && !marker)) return;
  // Each occurrence is recorded, even when the name is already known, since `apply_fresh_names`
  // tells the item's tokens from generated ones by their spans.
  if (s == kCrateAlias) out.alias_spans.push_back(t.span);
  if (!out.contains(s)) out.add(s);
}

}  // namespace

// The alias's literal outlives every call: it is taken as it is, not copied.
Context::Context() : crate_alias(Text::adopt(kCrateAlias.data(), kCrateAlias.size())) {}

UserNames UserNames::of(const Node& item) {
  UserNames out;
  out.collect(item);
  return out;
}

void UserNames::collect(const Node& item) {
  // Iterative: nodes and unparsed groups may nest deeply.
  syntax::Array<const Node*> nodes;
  nodes.push_back(&item);
  syntax::Array<const TokenTree*> groups;  // unparsed groups whose trees are still to see
  // Pending groups are emptied before the next node is taken. The visiting order is not source
  // order, which does no harm because the names are only tested for membership.
  while (!nodes.empty() || !groups.empty()) {
    if (!groups.empty()) {
      const TokenTree* g = groups.back();
      groups.pop_back();
      for (const TokenTree& t : g->stream) {
        if (t.is_ident()) see(*this, t);
        if (t.is_group()) groups.push_back(&t);
      }
      continue;
    }
    const Node* n = nodes.back();
    nodes.pop_back();
    if (n->is_token()) {
      if (n->token.is_ident()) see(*this, n->token);
      if (n->token.is_group()) groups.push_back(&n->token);
    }
    for (const Node& c : n->children) nodes.push_back(&c);
  }
}

namespace {

// Whether `list` holds `word`.
bool has_word(const Array<Text>& list, std::string_view word) {
  for (const Text& w : list)
    if (w == word) return true;
  return false;
}

}  // namespace

// Does not look for a duplicate; `contains` answers the same either way.
void UserNames::add(std::string_view name) { names.push_back(Text(name)); }

bool UserNames::contains(std::string_view name) const { return has_word(names, name); }

// With `__Foo` and `__Foo_` taken, `__Foo` becomes `__Foo__`. The loop ends because the list is
// finite and the name grows each round. The result is not recorded, so the same input gives the
// same name again; renaming a local token by token relies on this to keep its binding and its uses
// alike.
TokenTree UserNames::fresh(TokenTree ident) const {
  while (contains(unraw(ident.text))) {
    TextBuilder longer;
    longer.add(ident.text.data(), ident.text.size());
    longer.add('_');
    ident.set_ident_text(longer.done());
  }
  return ident;
}

void Context::apply_fresh_names(TokenStream& tokens, std::size_t from) const {
  // The usual case: the alias was free and no const parameter clashes, so the walk is skipped.
  if (crate_alias == kCrateAlias && local_clashes.empty()) return;
  // The pointers stay valid during the walk because tokens are only rewritten in place, never
  // added or removed.
  syntax::Array<const TokenTree*> stack;  // groups of `tokens`, edited through the pointer
  std::size_t start = from;
  TokenStream* s = &tokens;
  for (;;) {
    // `from` applies to the top level alone; the stream of a nested group is walked from 0.
    for (std::size_t i = start; i < s->size(); ++i) {
      TokenTree& t = (*s)[i];
      if (t.is_group()) stack.push_back(&t);
      if (!t.is_ident()) continue;
      if (t.text == kCrateAlias) {
        bool users = false;
        // Text cannot tell the item's `_fastmoor` from a template's, so the span decides, and a
        // token of the item's is left as written.
        for (SpanId u : user_names.alias_spans) users = users || u == t.span;
        if (!users) t.set_ident_text(crate_alias);
      } else if (is_mixed_site(t.span)) {
        // (Renamed once: a fresh name is no user's, so no other clash.)
        if (has_word(local_clashes, t.text)) t = user_names.fresh(t);
      }
    }
    if (stack.empty()) return;
    s = &const_cast<TokenTree*>(stack.back())->stream;
    stack.pop_back();
    start = 0;
  }
}

void Context::quote(TokenStream& out, const char* tmpl, SpanId span, const utils::Slot* slots,
                    std::size_t count) const {
  // Parallel to `values` below: the name at an index is replaced by the tokens at the same index,
  // so both must change together. The pieces are filled at the end of `build`, so templates that
  // use them can be expanded only after it.
  static const char* const kNames[] = {"orig_ident",       "ty_generics", "impl_generics", "proj_impl_generics",
                                       "proj_ty_generics", "lifetime",    "vis",           "where_clause"};
  const TokenStream* values[] = {&orig_ident,    &ty_gen,          &impl_gen,   &proj_impl_gen,
                                 &proj_ty_gen,   &lifetime_tokens, &vis_tokens, &item_where};
  utils::quote_slots(out, tmpl, span, slots, count, kNames, values, sizeof kNames / sizeof kNames[0]);
}

namespace {

// A generated name: `pattern` with the item's name, unless the item spells it.
void generated_name(const UserNames& used, const char* pattern, const TokenTree& name, TokenTree& out) {
  // For an item `Foo`, `__{}Projection` gives `__FooProjection`, or `__FooProjection_` if the item
  // already uses that.
  out = used.fresh(format_ident(pattern, name.text, name.span));
}

// True means a clash with `err` set, the reverse of the functions here that return false on error.
bool name_same_as_type(const TokenTree& given, const Text& name, SyntaxError& err) {
  if (!(given.text == name)) return false;
  utils::set_error(err, given.span, given.span, Diag::NameSameAsType, given.text.c_str());
  return true;
}

}  // namespace

bool Context::build(Node& item, TypeKind kind, Context& cx, SyntaxError& err) {
  cx.type_kind = kind;
  cx.orig.item = &item;
  cx.orig.attributes = utils::attributes_of(item);
  AdtParts adt;
  adt_parts(item, adt);
  // The parts are the item's own, which the derive may edit.
  cx.orig.visibility = adt.vis;
  cx.orig.name = adt.name->token;
  cx.orig.generics = const_cast<Node*>(adt.generics);
  cx.orig.where_clause = const_cast<Node*>(adt.where_clause);

  Args args;
  // Argument errors are reported before any name is checked or chosen.
  if (!parse_args(cx.orig.attributes, args, err)) return false;

  // The names the user gave the mutable, shared and owned projections (null:
  // none), then the two helpers, which the user never names.
  const TokenTree* given[] = {args.has_project ? &args.project_name : nullptr,
                              args.has_project_ref ? &args.project_ref_name : nullptr, args.replace_arg.ident(),
                              nullptr, nullptr};
  for (const TokenTree* g : given)
    if (g && name_same_as_type(*g, cx.orig.name.text, err)) return false;

  const Node* data = item.kind == NodeKind::ItemUnion ? nullptr : adt.data;
  // Chosen before the lifetime is inserted, while the generics still hold only the item's own
  // lifetimes.
  Text lifetime_name = utils::determine_lifetime_name("'pin", *cx.orig.generics, *cx.orig.where_clause, data);
  Node& lifetime = cx.projected.lifetime;
  lifetime = utils::make_lifetime(lifetime_name, kCallSite);

  // Taken from the item's own generics, before the extra lifetime exists: the bound built below is
  // on the item's type, which does not have that parameter.
  cx.ty_gen = type_generics(*cx.orig.generics);
  // Copies moved in: no copy assignment of nodes is compiled for these alone.
  cx.projected.generics = Node(*cx.orig.generics);
  // Changes only the copy, putting the lifetime into it, and returns the bound for the where
  // clause. The item's own generics stay as written for its `impl` header.
  Node predicate = utils::insert_lifetime_and_bound(cx.projected.generics, lifetime, cx.ty_gen, cx.orig.name);
  cx.projected.where_clause = Node(*cx.orig.where_clause);
  add_predicate(cx.projected.where_clause, FM_MOVE(predicate));

  // Names the user gave stay as given; generated ones avoid the item's own names.
  UserNames& used = cx.user_names;
  // Has to run before the first generated name is made, since `fresh` avoids only what has been
  // collected.
  used.collect(item);
  const TokenTree& item_name = cx.orig.name;
  cx.named_project = args.has_project;
  cx.named_project_ref = args.has_project_ref;
  cx.projected.visibility = utils::determine_visibility(*cx.orig.visibility);
  // Index `k` ties this table to `names` and `given`. For `Foo` with only `project = P`, the
  // mutable projection is `P` and the shared one `__FooProjectionRef`. An anonymous
  // `project_replace` has no name, so the owned projection gets its generated one.
  static const char* const kPatterns[] = {"__{}Projection", "__{}ProjectionRef", "__{}ProjectionOwned", "__{}",
                                          "{}MustNotImplDropUsePinnedDropInstead"};
  TokenTree* names[] = {&cx.projected.mut_name, &cx.projected.ref_name, &cx.projected.own_name,
                        &cx.unpin_struct_name, &cx.drop_marker_name};
  for (std::size_t k = 0; k < 5; ++k) {
    if (given[k])
      *names[k] = *given[k];
    else
      generated_name(used, kPatterns[k], item_name, *names[k]);
  }
  // A macro in a field type expands again where the block copies it; were
  // it to name a module `_fastmoor` of the user's, the block's own alias
  // would take that module's place there. Another alias leaves the name to
  // the user (and the field-type proof rejects whatever else changes).
  if (field_types_have_macro(item)) used.add(kCrateAlias);
  // Plain `_fastmoor` unless it was collected or has just been added; then `_fastmoor_`, or longer
  // if that is taken too.
  cx.crate_alias = used.fresh(make_ident(Text(kCrateAlias))).text;
  for (const Node& param : cx.orig.generics->children) {
    if (param.kind != NodeKind::ConstParam) continue;
    const Text& ident = utils::need(utils::after_word(param, "const")).token.text;
    std::string_view plain = unraw(ident);
    // Such a name is also in `user_names`, so a clashing local really changes: with `const
    // __guard: usize`, the generated `__guard` becomes `__guard_`. A parameter `N` is not
    // recorded.
    if (!plain.empty() && plain[0] == '_') cx.local_clashes.push_back(Text(ident));
  }
  // The item's clause without the lifetime bound, unlike `projected.where_clause`.
  cx.projected.generics_where = Node(*cx.orig.where_clause);

  cx.has_pinned_drop = args.has_pinned_drop;
  cx.pinned_drop_span = args.pinned_drop_span;
  cx.unpin_mode = args.unpin_mode;
  cx.replace_arg = args.replace_arg;

  cx.orig_ident.push_back(cx.orig.name);
  // These pieces are snapshots: a later change to the generics or where clauses does not reach
  // them. The projection pieces need the lifetime to be inserted already.
  cx.impl_gen = impl_generics(*cx.orig.generics);
  cx.item_where = where_tokens(*cx.orig.where_clause);
  cx.proj_impl_gen = impl_generics(cx.projected.generics);
  cx.proj_ty_gen = type_generics(cx.projected.generics);
  print(cx.projected.lifetime, cx.lifetime_tokens);
  print(cx.projected.visibility, cx.vis_tokens);
  return true;
}

bool validate_struct(const TokenTree& name, const Node* fields, SyntaxError& err) {
  if (fields && field_count(*fields) != 0) return true;
  // A unit struct has no delimiters to mark, so its name is marked; `struct S {}` and `struct
  // S();` are marked from opening to closing delimiter.
  if (!fields) return utils::set_error(err, name.span, name.span, Diag::StructWithoutFields);
  return utils::set_error(err, fields->token.open_span, fields->token.close_span, Diag::StructWithoutFields);
}

// Variants are checked in order and the first error ends the check. The two errors about the enum
// as a whole come only after every variant has passed.
bool validate_enum(const Node& body, SyntaxError& err) {
  const Node* first = nullptr;
  const Node* last = nullptr;
  bool has_field = false;
  for (const Node& v : body.children) {
    if (v.kind != NodeKind::Variant) continue;
    if (!first) first = &v;
    last = &v;
    if (const Node* d = v.child(NodeKind::Discriminant)) {
      // Marks the value alone: the `3` in `A = 3`.
      return utils::set_error_over(err, *view::Discriminant(*d).value(), Diag::EnumWithDiscriminants);
    }
    if (const Node* pin = utils::SliceExt::find_in(v, "pin")) return utils::set_error_over(err, *pin, Diag::PinOnItem);
    // Does not leave the loop once a field is found, because a later variant may still carry a
    // discriminant or a `#[pin]`.
    if (const Node* f = field_list_of(v); f && field_count(*f) != 0) has_field = true;
  }
  if (!first) return utils::set_error(err, body.token.open_span, body.token.close_span, Diag::EnumWithoutVariants);
  // `enum E { A, B {} }` fails here, as an empty field list counts as no field; the error runs
  // from the first variant to the last.
  if (!has_field) return utils::set_error(err, first->first_span(), last->last_span(), Diag::EnumWithoutFields);
  return true;
}

}  // namespace fastmoor::derive
