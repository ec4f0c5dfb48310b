// The projection methods.
#pragma once

#include "fastmoor/derive/context.h"

namespace fastmoor::derive {

// Appends `impl Item { fn project..; fn project_ref..; fn project_replace.. }`
// around the given bodies to `out`; an enum keeps only the methods whose type
// the user named.
void make_proj_impl(const Context& cx, const TokenStream& proj_body, const TokenStream& proj_ref_body,
                    const TokenStream& proj_own_body, TokenStream& out);

}  // namespace fastmoor::derive
