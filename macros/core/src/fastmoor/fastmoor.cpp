#include "fastmoor/fastmoor.h"

namespace fastmoor {

syntax::TokenStream attribute(const syntax::TokenStream& args, syntax::TokenStream input) {
  auto result = parse_attribute(args, std::move(input));
  if (!result.ok()) return syntax::to_compile_error(result.error());
  return result.take();
}

syntax::TokenStream expand_derive(syntax::TokenStream input) {
  auto result = parse_derive(std::move(input));
  if (!result.ok()) return syntax::to_compile_error(result.error());
  return result.take();
}

}  // namespace fastmoor
