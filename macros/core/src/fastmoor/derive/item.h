// Access to the parts of a parsed struct, enum or union and of its fields.
#pragma once

#include "syntax/node.h"

namespace fastmoor::derive {

using syntax::Node;

// The item's name token.
const Node& item_name(const Node& item);
// The item's Generics node and WhereClause node (always present after parsing).
Node& item_generics(Node& item);
Node& item_where(Node& item);
// The FieldsNamed / FieldsUnnamed child, or null for a unit struct.
Node* item_fields(Node& item);
// The EnumBody child of an enum.
Node& item_enum_body(Node& item);

// A field's name token (null for a positional field), its colon and its type.
const Node* field_name(const Node& field);
const Node* field_colon(const Node& field);
const Node& field_type(const Node& field);
const Node& field_visibility(const Node& field);

// The variants of an enum body, the fields and the discriminant of a variant.
std::vector<Node*> variants_of(Node& body);
Node* variant_fields(Node& variant);
const Node* variant_discriminant(const Node& variant);
const Node& variant_name(const Node& variant);
// The fields of a FieldsNamed / FieldsUnnamed node.
std::vector<const Node*> fields_of(const Node& fields);

}  // namespace fastmoor::derive
