#include "fastmoor/fastmoor.h"

#include "syntax/parser.h"

namespace fastmoor {

syntax::TokenStream attribute(const syntax::TokenStream& args, syntax::TokenStream input) {
  syntax::TokenStream out;
  syntax::SyntaxError err;
  if (!attribute_into(args, input, out, err)) return syntax::to_compile_error(err);
  return out;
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
  syntax::TokenStream out;
  syntax::SyntaxError err;
  if (!derive_item_into(item.value(), out, err)) return syntax::to_compile_error(err);
  return out;
}

}  // namespace fastmoor
