/*
 * Takes a parenthesised argument group by delegating to the parser's `expect_group`.
 */
#include "utils/parse_buffer_ext.h"

namespace fastmoor::utils {

syntax::Result<const syntax::TokenTree*> ParseBufferExt::parenthesized(syntax::Parser& p) {
  return p.expect_group(syntax::Delimiter::Parenthesis);
}

}  // namespace fastmoor::utils
