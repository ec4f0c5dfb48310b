#include "pinned_drop/pinned_drop.h"

namespace fastmoor::pinned_drop {

syntax::TokenStream attribute(const syntax::TokenStream&, syntax::Node block) { return syntax::to_tokens(block); }

}  // namespace fastmoor::pinned_drop
