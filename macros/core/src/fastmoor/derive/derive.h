// The projection generator's driver and output collector.
#pragma once

#include "syntax/token.h"

namespace fastmoor::derive {

struct Context;

// Whether the item is a struct or an enum.
enum class TypeKind { Struct, Enum };

// Output collector: what the user can name goes outside the anonymous block.
struct GenerateTokens {
  syntax::TokenStream outer_tokens;
  syntax::TokenStream scoped_tokens;

  // The stream a piece goes to: `outer_tokens` when the user can name it.
  syntax::TokenStream& to(bool outer);
  // Appends the outer pieces, then `const _: () = { ... };` with everything
  // else and the `Unpin` and `Drop` implementations, to `out`.
  void finish(const Context& cx, syntax::TokenStream& out);
};

// Attributes of the mutable, shared and owned projection types.
struct ProjLints {
  syntax::TokenStream mut_attrs;
  syntax::TokenStream ref_attrs;
  syntax::TokenStream own_attrs;
};
void proj_allowed_lints(const Context& cx, ProjLints& out);

}  // namespace fastmoor::derive
