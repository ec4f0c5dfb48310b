// The proof that a field type copied into the generated block names there the
// type it names in the item.
//
// The hidden struct of the conditional `Unpin`, and a struct's projection
// types that the user did not name, stand inside the block and spell the
// field types again. The item's own tokens never spell a name the block binds
// (`Context::user_names` renames the generated ones), but a macro in a field
// type expands anew where its copy stands, and may name something else there
// (a module `_fastmoor` of the user's that the block shadows, a generated
// type, `Self`). A type that changed would make `Unpin` or a pinned
// projection lie about the field, so every copied type with a macro in it is
// checked against the field: a function, never called, pairs a reference to
// the field (of its type as the item declares it) with one to each copy, and
// requires the pair's two referents to be one type. The pair is a tuple
// expression whose type is known before the bound is checked, so neither a
// coercion nor inference from the bound can make two types agree.
#pragma once

#include "fastmoor/derive/context.h"

namespace fastmoor::derive {

// Whether a type's tokens hold a macro invocation (`name!(..)`, at any depth).
bool type_has_macro(const Node& ty);

// Whether a field type of the struct or enum holds a macro invocation.
bool field_types_have_macro(const Node& item);

// Appends `fn __assert_field_types(..) { .. }` for the copies of macro-holding
// field types to `out`, or nothing when no such type is copied into the block.
void make_field_type_proof(const Context& cx, TokenStream& out);

}  // namespace fastmoor::derive
