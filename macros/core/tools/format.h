// Line-broken, indented text of a token stream, for reading expansions.
#pragma once

#include <string>

#include "syntax/token.h"

namespace fastmoor::tools {

std::string format(const syntax::TokenStream& tokens);

}  // namespace fastmoor::tools
