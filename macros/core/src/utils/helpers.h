// Small syntax helpers the generators share: visibility narrowing and respanning.
#pragma once

#include "syntax/node.h"
#include "syntax/token.h"

namespace fastmoor::utils {

// `pub` becomes `pub(crate)` at the span of `pub`; every other form is copied.
syntax::Node determine_visibility(const syntax::Node& vis);

// Gives every top-level token tree the span; a group takes it on its delimiters only.
syntax::TokenStream respan_tokens(syntax::TokenStream tokens, syntax::SpanId span);

// A copy of a type node with its top-level tokens respanned.
syntax::Node respan_type(const syntax::Node& type, syntax::SpanId span);

}  // namespace fastmoor::utils
