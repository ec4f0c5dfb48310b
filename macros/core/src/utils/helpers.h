// Small syntax helpers the generators share: visibility narrowing, respanning,
// and plain lookups of a node's parts.
#pragma once

#include <string_view>

#include "syntax/diagnostics.h"
#include "syntax/node.h"
#include "syntax/token.h"

namespace fastmoor::syntax {
struct SyntaxError;
class Parser;
}

namespace fastmoor::utils {

// Lookups of a node's parts in the layouts of node_kinds.def, for code that
// reads a part once or twice: one function each, where every use of a view's
// accessor compiles to an inlined copy of its search. (The first child of a
// given kind is `Node::child`.) A word is NUL-terminated, a string literal at
// every use, so that no call site builds a `string_view` for it.

// A part that the parser always writes: an internal error when it is absent.
const syntax::Node& need(const syntax::Node* part);
syntax::Node& need(syntax::Node* part);
// The first child in the type category, or null.
const syntax::Node* type_child(const syntax::Node& n);
syntax::Node* type_child(syntax::Node& n);
// The first child that is the identifier or keyword `word`, or null.
const syntax::Node* word_child(const syntax::Node& n, const char* word);
// The child right after the first one that is the word, or null.
const syntax::Node* after_word(const syntax::Node& n, const char* word);
syntax::Node* after_word(syntax::Node& n, const char* word);
// The first child that is an identifier token, or null.
const syntax::Node* ident_child(const syntax::Node& n);
// The first child that is a delimited group token (a macro call's body), or null.
const syntax::Node* group_child(const syntax::Node& n);
syntax::Node* group_child(syntax::Node& n);

// Sets `err` to the error `d` over `start`..`end` (one span when they are
// the same), its `{}` filled from `a` and then `b` (null: no argument), and
// returns false: `return utils::set_error(err, ..)` in a check. One call
// where a site would build the argument list, the error and its temporary.
bool set_error(syntax::SyntaxError& err, syntax::SpanId start, syntax::SpanId end, syntax::Diag d,
               const char* a = nullptr, const char* b = nullptr);
// The same over a node, from its first to its last token.
bool set_error_over(syntax::SyntaxError& err, const syntax::Node& n, syntax::Diag d, const char* a = nullptr);

// Removes `count` children from index `at` on, as `erase` would (the rest
// moved down), with the vector operations the parser already instantiates.
void remove_children(syntax::Array<syntax::Node>& children, std::size_t at, std::size_t count = 1);

// `pub` becomes `pub(crate)` at the span of `pub`; every other form is copied.
syntax::Node determine_visibility(const syntax::Node& vis);

// Gives every top-level token tree the span; a group takes it on its delimiters only.
void respan_in_place(syntax::TokenStream& tokens, syntax::SpanId span);

// Parses all of `tokens` through the parser's `production` (or as a type)
// into `out`; false when they do not parse (the caller's internal error:
// generated tokens always do).
bool parse_into(const syntax::TokenStream& tokens, bool (syntax::Parser::*production)(syntax::Node&), syntax::Node& out);
bool parse_type_into(const syntax::TokenStream& tokens, syntax::Node& out);

// A copy of a type node with its top-level tokens respanned.
syntax::Node respan_type(const syntax::Node& type, syntax::SpanId span);

}  // namespace fastmoor::utils
