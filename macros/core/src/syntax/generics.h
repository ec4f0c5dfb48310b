// Generic parameter lists in their printed forms, and where-clause editing.
#pragma once

#include "syntax/node.h"
#include "syntax/token.h"

namespace fastmoor::syntax {

// Whether a Generics node declares any parameter.
bool has_params(const Node& generics);
// Declaration form: as written, bounds and defaults included.
TokenStream decl_generics(const Node& generics);
// Impl form: parameters with their bounds, without defaults; nothing when empty.
TokenStream impl_generics(const Node& generics);
// Type-argument form: parameter names only, lifetimes first, a const parameter
// `N` as `{ N }`; nothing when empty.
TokenStream type_generics(const Node& generics);
// A where clause with its `where` keyword, or nothing when it has no predicates.
TokenStream where_tokens(const Node& where_clause);
// Whether a WhereClause node holds any predicate.
bool has_predicates(const Node& where_clause);
// Appends a predicate, adding the `where` keyword and a separating comma as needed.
void add_predicate(Node& where_clause, Node predicate);
// Inserts a parameter first, adding angle brackets when the list has none.
void insert_param_first(Node& generics, Node param);

}  // namespace fastmoor::syntax
