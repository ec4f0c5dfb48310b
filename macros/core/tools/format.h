// Text of a token stream laid out the way rustfmt lays out Rust, for reading
// expansions: one field, variant, statement and match arm per line, blocks
// indented, lists broken one element per line when they hold a trailing comma
// or do not fit in 100 columns. Only layout: the text lexes back to exactly
// the tokens it was made from.
#pragma once

#include <string>

#include "syntax/token.h"

namespace fastmoor::tools {

// The laid-out text, ending with a newline.
std::string format(const syntax::TokenStream& tokens);

}  // namespace fastmoor::tools
