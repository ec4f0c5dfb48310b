// The generation context: the one record every generator of the derive reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fastmoor/args.h"
#include "fastmoor/derive/derive.h"
#include "syntax/error.h"
#include "syntax/node.h"
#include "syntax/views.h"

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

// The runtime library's name inside the generated block, as templates write it.
constexpr std::string_view kCrateAlias = "_fastmoor";

// Names the item spells that generated helpers would collide with. Items and
// type parameters resolve alike in every hygiene context, so a helper type,
// trait or the runtime library's alias that the item's own tokens also spell
// (a parameter `_fastmoor`, a field type `__S`) takes another name instead.
struct UserNames {
  std::vector<std::string> names;          // identifiers beginning with `_` or ending in the marker's suffix
  std::vector<syntax::SpanId> alias_spans;  // the item's own `_fastmoor` tokens

  // Collects them from the item's tokens, in one walk.
  static UserNames of(const Node& item);
  bool contains(std::string_view name) const;
  // `ident`, or, when the item spells it, `ident` with underscores appended
  // until it does not.
  TokenTree fresh(TokenTree ident) const;
};

struct Context {
  TypeKind type_kind = TypeKind::Struct;
  std::optional<syntax::SpanId> pinned_drop_span;
  UnpinMode unpin_mode;
  bool named_project = false;
  bool named_project_ref = false;
  ProjReplace replace_arg = ProjReplace::absent();
  ProjectedType projected;
  OrigItem orig;
  // Types of the `#[pin]` fields, in visiting order.
  std::vector<const Node*> pinned_field_types;
  // Names of the helpers the item does not name itself: the hidden struct of
  // the conditional `Unpin` ("__{}") and the marker trait
  // ("{}MustNotImplDropUsePinnedDropInstead", whose name says the fix in E0119).
  TokenTree unpin_struct_name;
  TokenTree drop_marker_name;
  // The runtime library's alias in the generated block: `_fastmoor` unless the
  // item spells that; then the templates' `_fastmoor` tokens are renamed to it.
  std::string crate_alias{kCrateAlias};
  UserNames user_names;

  // Names of the item's const parameters that generated locals also use
  // (`const __guard: usize`): a pattern binds a const parameter by name
  // whatever its hygiene, so those locals take fresh names.
  std::vector<std::string> local_clashes;

  // Renames, in `tokens`, the `_fastmoor` tokens that templates wrote to
  // `crate_alias` (the item's own `_fastmoor` tokens, known by their span
  // ids, keep their name), and the generated locals (the mixed-site
  // identifiers) named in `local_clashes` to fresh names. Applied to every
  // piece that names the runtime library through the alias or has locals:
  // the methods, the `Unpin` and the `Drop` implementations.
  void apply_fresh_names(TokenStream& tokens) const;

  // Parses the arguments, checks and chooses the names, the lifetime, the
  // projection generics and visibility (`Context::new`).
  static syntax::Result<Context> create(Node& item, TypeKind kind);
};

// A struct needs at least one field.
syntax::Status validate_struct(const Node& name, const Node* fields);
// An enum needs variants, no discriminants, no `#[pin]` on variants and some field.
syntax::Status validate_enum(const Node& body);

// The item's own type: its name and its generics in type-argument form.
Node item_self_type(const Node& item);

// Calls `f` with the view of the derive input, a struct, enum or union: the
// three share the slots `attrs`, `vis`, `name`, `generics` and `where_clause`.
template <class N, class F>
decltype(auto) with_adt(N& item, F&& f) {
  using syntax::NodeKind;
  switch (item.kind) {
    case NodeKind::ItemStruct: return f(syntax::view::ItemStructT<N>(item));
    case NodeKind::ItemEnum: return f(syntax::view::ItemEnumT<N>(item));
    case NodeKind::ItemUnion: return f(syntax::view::ItemUnionT<N>(item));
    default: syntax::unreachable();
  }
}

// The fields of a FieldsNamed or FieldsUnnamed list.
inline auto fields_of(const Node& list) {
  using syntax::NodeKind;
  return list.kind == NodeKind::FieldsNamed ? syntax::view::FieldsNamed(list).fields()
                                            : syntax::view::FieldsUnnamed(list).fields();
}

}  // namespace fastmoor::derive
