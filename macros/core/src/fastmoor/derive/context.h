// The generation context: the one record every generator of the derive reads.
#pragma once

#include <cstddef>
#include <string_view>

#include "fastmoor/args.h"
#include "fastmoor/derive/derive.h"
#include "syntax/error.h"
#include "syntax/node.h"
#include "utils/slots.h"

// FM_QUOTE_INTO for a template without slots.
#define FASTMOOR_QUOTE_INTO0(out, tmpl, span) FASTMOOR_QUOTE0(out, tmpl, span)

// FASTMOOR_QUOTE whose template may also name the context's printed pieces
// (see `Context::quote`) without a slot for each at the call.
#define FASTMOOR_CX_QUOTE(cx, out, tmpl, span, ...)                                         \
  do {                                                                                      \
    const ::fastmoor::utils::Slot fm_slots_[] = {__VA_ARGS__};                              \
    (cx).quote((out), "" tmpl, (span), fm_slots_, sizeof fm_slots_ / sizeof fm_slots_[0]); \
  } while (0)
#define FASTMOOR_CX_QUOTE0(cx, out, tmpl, span) (cx).quote((out), "" tmpl, (span), nullptr, 0)

namespace fastmoor::derive {

using syntax::Node;
using syntax::TokenStream;
using syntax::TokenTree;

// What the projection types and methods are called and how they are parameterised.
struct ProjectedType {
  Node visibility;  // the item's, with `pub` narrowed to `pub(crate)`
  TokenTree mut_name;
  TokenTree ref_name;
  TokenTree own_name;
  Node lifetime;        // `'pin`, lengthened when the item declares a lifetime starting with it
  Node generics;        // the item's generics with `lifetime` first
  Node generics_where;  // the where clause of `generics`: the item's own
  Node where_clause;    // the item's where clause plus `Item<..>: 'pin`
};

// References into the parsed item.
struct OrigItem {
  Node* item = nullptr;  // the derive input, `Self` already replaced
  utils::AttrList attributes;
  const Node* visibility = nullptr;
  TokenTree name;
  Node* generics = nullptr;
  Node* where_clause = nullptr;  // always present; empty prints as nothing
};

// The parts every derive input has, a struct, enum or union alike.
struct AdtParts {
  const Node* vis = nullptr;
  const Node* name = nullptr;  // the identifier's token node
  const Node* generics = nullptr;
  const Node* where_clause = nullptr;
  // A struct's or union's field list (null for a unit struct), an enum's EnumBody.
  const Node* data = nullptr;
};
// Finds them in one pass over the item's children.
void adt_parts(const Node& item, AdtParts& out);

// The FieldsNamed or FieldsUnnamed list of a struct or variant, or null.
const Node* field_list_of(const Node& item_or_variant);

// The parts of one Field node; `name` and `colon` are null for a positional field.
struct FieldParts {
  const Node* vis = nullptr;
  const Node* name = nullptr;
  const Node* colon = nullptr;
  const Node* ty = nullptr;
};
void field_parts(const Node& field, FieldParts& out);

// The number of fields of a FieldsNamed or FieldsUnnamed list.
std::size_t field_count(const Node& list);

// The runtime library's name inside the generated block, as templates write it.
constexpr std::string_view kCrateAlias = "_fastmoor";

// Names the item spells that generated helpers would collide with. Items and
// type parameters resolve alike in every hygiene context, so a helper type,
// trait or the runtime library's alias that the item's own tokens also spell
// (a parameter `_fastmoor`, a field type `__S`) takes another name instead.
struct UserNames {
  // Identifiers beginning with `_` or ending in the marker's suffix, raw
  // ones without their `r#`, each once.
  syntax::Array<syntax::Text> names;
  syntax::Array<syntax::SpanId> alias_spans;  // the item's own `_fastmoor` tokens

  // Collects them from the item's tokens, in one walk.
  static UserNames of(const Node& item);
  void collect(const Node& item);
  void add(std::string_view name);
  bool contains(std::string_view name) const;
  // `ident`, or, when the item spells it, `ident` with underscores appended
  // until it does not.
  TokenTree fresh(TokenTree ident) const;
};

struct Context {
  // Out of line, so that the many members are made by code compiled once
  // (nothing destroys them: they live in the call's arena). Generators hold
  // it by reference; it is never copied.
  Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  TypeKind type_kind = TypeKind::Struct;
  // `#[fastmoor(PinnedDrop)]`, and the span of `PinnedDrop` there.
  bool has_pinned_drop = false;
  syntax::SpanId pinned_drop_span = syntax::kCallSite;
  UnpinMode unpin_mode;
  bool named_project = false;
  bool named_project_ref = false;
  ProjReplace replace_arg;
  ProjectedType projected;
  OrigItem orig;
  // Types of the `#[pin]` fields, in visiting order.
  syntax::Array<const Node*> pinned_field_types;
  // Names of the helpers the item does not name itself: the hidden struct of
  // the conditional `Unpin` ("__{}") and the marker trait
  // ("{}MustNotImplDropUsePinnedDropInstead", whose name says the fix in E0119).
  TokenTree unpin_struct_name;
  TokenTree drop_marker_name;
  // The runtime library's alias in the generated block: `_fastmoor` unless the
  // item spells that; then the templates' `_fastmoor` tokens are renamed to it.
  syntax::Text crate_alias;
  UserNames user_names;

  // Names of the item's const parameters that generated locals also use
  // (`const __guard: usize`): a pattern binds a const parameter by name
  // whatever its hygiene, so those locals take fresh names.
  syntax::Array<syntax::Text> local_clashes;

  // The pieces several generators print, printed once.
  TokenStream orig_ident;       // the item's name
  TokenStream impl_gen;         // the item's generics, impl form
  TokenStream ty_gen;           // the item's generics, type-argument form
  TokenStream item_where;       // the item's where clause
  TokenStream proj_impl_gen;    // the projection generics, impl form
  TokenStream proj_ty_gen;      // the projection generics, type-argument form
  TokenStream lifetime_tokens;  // the projection lifetime
  TokenStream vis_tokens;       // the projection visibility

  // Renames, in `tokens` from index `from` on, the `_fastmoor` tokens that
  // templates wrote to `crate_alias` (the item's own `_fastmoor` tokens, known
  // by their span ids, keep their name), and the generated locals (the
  // mixed-site identifiers) named in `local_clashes` to fresh names. Applied
  // to every piece that names the runtime library through the alias or has
  // locals: the methods, the `Unpin` and the `Drop` implementations.
  void apply_fresh_names(TokenStream& tokens, std::size_t from = 0) const;

  // Appends the template `tmpl` (a string literal) expanded with `span` and
  // the `count` slots to `out`, as `utils::quote_slots` does; the template
  // may also name, without a slot, the printed pieces `#orig_ident`,
  // `#ty_generics`, `#impl_generics`, `#proj_impl_generics`,
  // `#proj_ty_generics`, `#lifetime`, `#vis` (the projection's) and
  // `#where_clause` (the item's). A slot of the same name takes precedence.
  void quote(TokenStream& out, const char* tmpl, syntax::SpanId span, const utils::Slot* slots,
             std::size_t count) const;

  // Parses the arguments, checks and chooses the names, the lifetime, the
  // projection generics and visibility (`Context::new`) into `cx`, a fresh
  // context; false with `err` set for a user's error.
  static bool build(Node& item, TypeKind kind, Context& cx, syntax::SyntaxError& err);
};

// A struct needs at least one field; false with `err` set otherwise.
bool validate_struct(const TokenTree& name, const Node* fields, syntax::SyntaxError& err);
// An enum needs variants, no discriminants, no `#[pin]` on variants and some
// field; false with `err` set otherwise.
bool validate_enum(const Node& body, syntax::SyntaxError& err);

// The item's own type: its name and its generics in type-argument form.
Node item_self_type(const Node& item);

// Appends the tokens of `where_clause` with the generated `predicate` added
// last, as adding it to the clause and printing it would,
// without a copy of the clause or a parse of the predicate.
void where_with(const Node& where_clause, const TokenStream& predicate, TokenStream& out);

}  // namespace fastmoor::derive
