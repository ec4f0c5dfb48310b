// Choosing, inserting and bounding the projection lifetime.
#pragma once

#include <string_view>

#include "syntax/node.h"

namespace fastmoor::utils {

// `name` (which starts with `'`) lengthened with `_` until no lifetime declared in
// the generics (parameters, bounds, where clause) or in a binder of the item's
// fields (`fields`: its field lists, or its variants; may be null) begins with it.
// A macro call's tokens (a type macro in a field) are not parsed: every
// lifetime they spell may be a binder of its expansion, so all count.
syntax::Text determine_lifetime_name(std::string_view name, const syntax::Node& generics,
                                     const syntax::Node& where_clause, const syntax::Node* fields = nullptr);

// A lifetime node `'name` with the span.
syntax::Node make_lifetime(std::string_view text, syntax::SpanId span);

// Makes `lifetime` the first parameter of `generics`.
void insert_lifetime(syntax::Node& generics, const syntax::Node& lifetime);

// Inserts the lifetime and returns the predicate `Name<args>: 'lifetime`.
syntax::Node insert_lifetime_and_bound(syntax::Node& generics, const syntax::Node& lifetime,
                                       const syntax::TokenStream& orig_generics, const syntax::TokenTree& ident);

}  // namespace fastmoor::utils
