// Field projection: every piece of generated code that depends on the fields of
// one field list (a struct's, or one enum variant's).
#pragma once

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

  // Empties every piece, keeping the buffers for the next list.
  void clear();
};

// Projects one named or unnamed field list into `out` (cleared first);
// records the pinned field types in `cx`. False with `err` set for a user's error.
bool visit_fields(Context& cx, const TokenTree* variant, const Node& fields, ProjectedFields& out,
                  syntax::SyntaxError& err);

// Appends `let __result = Owned..; { guards } __result` for one field list to
// `out`; `owned_value` is the value's group, null for a unit variant.
void proj_own_body(const Context& cx, const TokenTree* variant, const TokenStream* owned_value,
                   const TokenStream& pinned_bindings, TokenStream& out);

}  // namespace fastmoor::derive
