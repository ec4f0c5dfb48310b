// The printed pieces that the struct and enum generators both put into their
// projection type definitions.
#pragma once

#include "fastmoor/derive/context.h"

namespace fastmoor::derive {

struct ProjectionTypeParts {
  TokenStream item_generics;     // the item's generics, declaration form
  TokenStream item_where;        // the item's where clause
  TokenStream projection_where;  // the item's where clause plus `Item<..>: 'pin`
  TokenStream vis;               // the projection visibility
  TokenStream proj_generics;     // the projection generics, declaration form
  TokenStream mut_name;
  TokenStream ref_name;
  TokenStream own_name;
  ProjLints lints;  // attributes of the three projection types
};

ProjectionTypeParts projection_type_parts(const Context& cx);

}  // namespace fastmoor::derive
