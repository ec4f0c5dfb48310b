// Small syntax helpers the generators share: visibility narrowing, respanning,
// and plain lookups of a node's parts.
#pragma once

#include <string_view>

#include "syntax/node.h"
#include "syntax/token.h"

namespace fastmoor::utils {

// Lookups of a node's parts in the layouts of node_kinds.def, for code that
// reads a part once or twice: one function each, where every use of a view's
// accessor compiles to an inlined copy of its search. (The first child of a
// given kind is `Node::child`.)

// A part that the parser always writes: an internal error when it is absent.
const syntax::Node& need(const syntax::Node* part);
syntax::Node& need(syntax::Node* part);
// The first child in the type category, or null.
const syntax::Node* type_child(const syntax::Node& n);
syntax::Node* type_child(syntax::Node& n);
// The first child that is the identifier or keyword `word`, or null.
const syntax::Node* word_child(const syntax::Node& n, std::string_view word);
// The child right after the first one that is the word, or null.
const syntax::Node* after_word(const syntax::Node& n, std::string_view word);
syntax::Node* after_word(syntax::Node& n, std::string_view word);
// The first child that is an identifier token, or null.
const syntax::Node* ident_child(const syntax::Node& n);
// The first child that is a delimited group token (a macro call's body), or null.
const syntax::Node* group_child(const syntax::Node& n);
syntax::Node* group_child(syntax::Node& n);

// `pub` becomes `pub(crate)` at the span of `pub`; every other form is copied.
syntax::Node determine_visibility(const syntax::Node& vis);

// Gives every top-level token tree the span; a group takes it on its delimiters only.
syntax::TokenStream respan_tokens(syntax::TokenStream tokens, syntax::SpanId span);
void respan_in_place(syntax::TokenStream& tokens, syntax::SpanId span);

// A copy of a type node with its top-level tokens respanned.
syntax::Node respan_type(const syntax::Node& type, syntax::SpanId span);

}  // namespace fastmoor::utils
