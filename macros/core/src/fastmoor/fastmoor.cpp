#include "fastmoor/fastmoor.h"

#include "syntax/parser.h"

namespace fastmoor {

syntax::TokenStream attribute(const syntax::TokenStream& args, syntax::TokenStream input) {
  auto result = parse_attribute(args, std::move(input));
  if (!result.ok()) return syntax::to_compile_error(result.error());
  return result.take();
}

syntax::TokenStream expand_derive(syntax::TokenStream input) {
  // rustc parses an item before it runs the item's derives, and hands them the
  // item's tokens even when it recovered from a syntax error in them (a `#[pin]`
  // with no field after it, say). So an item that does not parse here has
  // already been reported by rustc, which keeps its recovered item: a second
  // message would only repeat the first, in the parser's words. The parser's
  // own nesting limit is not rustc's, though: past it the error stands.
  auto item = syntax::parse_derive_input(input);
  if (!item.ok()) {
    if (item.error().diag != syntax::Diag::RecursionLimit) return {};
    return syntax::to_compile_error(item.error());
  }
  auto result = derive_item(item.value());
  if (!result.ok()) return syntax::to_compile_error(result.error());
  return result.take();
}

}  // namespace fastmoor
