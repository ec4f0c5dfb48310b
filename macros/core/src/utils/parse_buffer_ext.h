// Extensions of the parser's cursor used by the argument grammar.
#pragma once

#include "syntax/parser.h"

namespace fastmoor::utils {

struct ParseBufferExt {
  // The parenthesised group at the cursor, consumed; "expected `(`" otherwise.
  static syntax::Result<const syntax::TokenTree*> parenthesized(syntax::Parser& p);
};

}  // namespace fastmoor::utils
