/*
 * Supplies minimal definitions of the derive entry points: the parse functions report success
 * without touching their tokens, and the impl makers return empty streams.
 */
#include "fastmoor/derive/generate.h"
#include "syntax/parser.h"

namespace fastmoor::derive {

syntax::Result<Context> Context::create(Node& item, TypeKind kind) {
  Context cx;
  cx.type_kind = kind;
  // Only the address is kept, so the item must outlive the context.
  cx.orig.item = &item;
  return cx;
}

Node item_self_type(const Node&) { return Node(syntax::NodeKind::TypePath); }

syntax::Status parse_struct(Context&, GenerateTokens&) { return std::nullopt; }
syntax::Status parse_enum(Context&, GenerateTokens&) { return std::nullopt; }
syntax::TokenStream make_unpin_impl(const Context&) { return {}; }
syntax::TokenStream make_drop_impl(const Context&) { return {}; }

}  // namespace fastmoor::derive
