#include "utils/replace_receiver.h"

namespace fastmoor::utils {

void replace_self_in_derive_input(syntax::Node&, const syntax::Node&) {}

}  // namespace fastmoor::utils
