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

}  // namespace fastmoor::derive
