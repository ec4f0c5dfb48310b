// The packed-layout guard: `repr(packed)` is rejected, and for structs a never
// called function takes a reference to every field under `forbid` lints.
#pragma once

#include "fastmoor/derive/context.h"

namespace fastmoor::derive {

// `fields` is the struct's field list (null for a unit struct); `is_enum` when the item is an enum.
syntax::Result<TokenStream> ensure_not_packed(const OrigItem& orig, const Node* fields, bool is_enum);

}  // namespace fastmoor::derive
