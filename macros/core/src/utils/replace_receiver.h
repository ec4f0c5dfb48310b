// Replacement of `Self` by a concrete type and of `self` by `__self`.
#pragma once

#include "syntax/node.h"

namespace fastmoor::utils {

// Runs the replacement over a derive input's generics and data.
void replace_self_in_derive_input(syntax::Node& item, const syntax::Node& self_ty);

}  // namespace fastmoor::utils
