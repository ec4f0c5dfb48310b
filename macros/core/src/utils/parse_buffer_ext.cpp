#include "utils/parse_buffer_ext.h"

namespace fastmoor::utils {

const syntax::TokenTree* ParseBufferExt::parenthesized(syntax::Parser& p) {
  if (!p.peek_group(syntax::Delimiter::Parenthesis)) {
    p.fail_expected("(");
    return nullptr;
  }
  const syntax::TokenTree* g = p.peek();
  p.reset(p.position() + 1);
  return g;
}

}  // namespace fastmoor::utils
