// The generation context: the one record every generator of the derive reads.
#pragma once

#include <optional>
#include <vector>

#include "fastmoor/args.h"
#include "fastmoor/derive/derive.h"
#include "syntax/error.h"
#include "syntax/node.h"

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

}  // namespace fastmoor::derive
