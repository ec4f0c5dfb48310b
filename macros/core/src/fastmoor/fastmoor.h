// The `#[fastmoor]` attribute and the hidden derive it expands to.
#pragma once

#include "syntax/error.h"
#include "syntax/node.h"
#include "syntax/token.h"

namespace fastmoor {

// `#[fastmoor(args)]` on an item: the rewritten item, or the error alone.
syntax::TokenStream attribute(const syntax::TokenStream& args, syntax::TokenStream input);
// The hidden derive (the module function `derive`): the generated code, or the error alone.
syntax::TokenStream expand_derive(syntax::TokenStream input);

// Re-emits a struct or enum with the hidden derive and the argument attribute.
syntax::Result<syntax::TokenStream> parse_attribute(const syntax::TokenStream& args, syntax::TokenStream input);
// The same, appending to `out` (moving the item's tokens out of `input`); false with `err` set for a user's error.
bool attribute_into(const syntax::TokenStream& args, syntax::TokenStream& input, syntax::TokenStream& out,
                    syntax::SyntaxError& err);
// Generates the projection code for the item the derive receives.
syntax::Result<syntax::TokenStream> parse_derive(syntax::TokenStream input);
// The same for an item already parsed as a derive input.
syntax::Result<syntax::TokenStream> derive_item(syntax::Node& item);
// The same, appending to `out`; false with `err` set for a user's error.
bool derive_item_into(syntax::Node& item, syntax::TokenStream& out, syntax::SyntaxError& err);

}  // namespace fastmoor
