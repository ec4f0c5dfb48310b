// The printed pieces that the struct and enum generators both put into their
// projection type definitions (beside the context's own printed pieces).
#pragma once

#include "fastmoor/derive/context.h"

namespace fastmoor::derive {

struct ProjectionTypeParts {
  TokenStream item_generics;     // the item's generics, declaration form
  TokenStream projection_where;  // the item's where clause plus `Item<..>: 'pin`
  TokenStream proj_generics;     // the projection generics, declaration form
  TokenStream mut_name;
  TokenStream ref_name;
  TokenStream own_name;
  ProjLints lints;  // attributes of the three projection types
};

void projection_type_parts(const Context& cx, ProjectionTypeParts& p);

// How a projection type lays out its where clause and body.
enum class TypeShape {
  BracedStruct,  // `struct N<..> where .. { fields }`
  TupleStruct,   // `struct N<..>(fields) where ..;`
  Enum,          // `enum N<..> where .. { variants }`
};

// Appends one projection type definition to `out`: `body` is the fields'
// group of a struct, the variants of an enum.
void projection_type(TokenStream& out, TypeShape shape, const TokenStream& attrs, const TokenStream& vis,
                     const TokenStream& name, const TokenStream& generics, const TokenStream& where_clause,
                     const TokenStream& body);

// Appends the projection type `k` (0 the mutable, 1 the shared, 2 the owned
// one) with the parts and attributes `p` holds for it: the owned type takes
// the item's generics and where clause, the others the projection's.
void projection_type_of(TokenStream& out, TypeShape shape, const Context& cx, const ProjectionTypeParts& p, int k,
                        const TokenStream& body);

}  // namespace fastmoor::derive
