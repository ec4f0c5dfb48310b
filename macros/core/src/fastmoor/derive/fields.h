// Field projection: every piece of generated code that depends on the fields of
// one field list (a struct's, or one enum variant's).
#pragma once

#include <optional>
#include <vector>

#include "fastmoor/derive/context.h"

namespace fastmoor::derive {

// The pieces for one field list; all empty by default (a unit variant).
struct ProjectedFields {
  TokenStream pattern;          // `{ a, b, }` / `(_0, _1,)`
  TokenStream projection_body;  // initialisers of a projection value
  TokenStream replace_body;     // the statements of `project_replace`
  TokenStream mut_fields;       // declarations of the three projection types
  TokenStream ref_fields;
  TokenStream owned_fields;
};

// Projects one named or unnamed field list; records the pinned field types in `cx`.
syntax::Result<ProjectedFields> visit_fields(Context& cx, const TokenTree* variant, const Node& fields,
                                             syntax::Delimiter delimiter);

// `let __result = Owned..; { guards } __result` for one field list.
TokenStream proj_own_body(const Context& cx, const TokenTree* variant, const TokenStream* owned_value,
                          const std::vector<TokenTree>& pinned_bindings);

}  // namespace fastmoor::derive
