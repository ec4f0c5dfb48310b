#include "pinned_drop/pinned_drop.h"

#include "pinned_drop/expand.h"
#include "pinned_drop/validate.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax/quote.h"
#include "utils/helpers.h"
#include "utils/replace_receiver.h"
#include "utils/slots.h"

namespace fastmoor::pinned_drop {

using namespace syntax;
using utils::need;
using utils::type_child;

namespace {

// Appends an empty implementation of the runtime trait for the block's type,
// so that the generated `Drop` still finds one after the block was rejected.
void append_stand_by_impl(const Node& impl, TokenStream& out) {
  if (impl.kind != NodeKind::ItemImpl) unreachable();
  struct {
    TokenStream generics, self_ty, where;
  } p;
  p.generics = impl_generics(need(impl.child(NodeKind::Generics)));
  print(need(type_child(impl)), p.self_ty);
  const Node& where = need(impl.child(NodeKind::WhereClause));
  if (has_predicates(where)) print(where, p.where);
  FASTMOOR_QUOTE(out,
                 "impl #impl_generics ::fastmoor::__private::PinnedDrop for #self_ty #where_clause {"
                 "    unsafe fn drop(self: ::fastmoor::__private::Pin<&mut Self>) {}"
                 "}",
                 kCallSite, {"impl_generics", p.generics, &p.generics}, {"self_ty", p.self_ty, &p.self_ty},
                 {"where_clause", p.where, &p.where});
}

}  // namespace

TokenStream unparsed(const TokenStream& item, const SyntaxError& error) {
  TokenStream out = to_compile_error(error);
  // The header alone: the same tokens with the block's body emptied. A syntax
  // error in the body (the usual place) leaves it parseable.
  TokenStream header = item;
  for (std::size_t i = header.size(); i-- > 0;) {
    if (header[i].is_group(Delimiter::Brace)) {
      header[i].stream.clear();
      break;
    }
  }
  Result<Node> parsed = parse_item_impl(header);
  if (!parsed.ok()) return out;
  const Node& impl = parsed.value();
  if (impl.kind != NodeKind::ItemImpl) unreachable();
  if (need(type_child(impl)).kind == NodeKind::TypePath) append_stand_by_impl(impl, out);
  return out;
}

TokenStream attribute(const TokenStream& args, Node block) {
  SyntaxError error;
  syntax::Array<GatedError> gated;
  bool failed = true;
  if (!args.empty())
    error = error_spanning(args.front().span, args.back().span, Diag::UnexpectedPinnedDropArgument, {to_string(args)});
  else
    failed = impl_error(block, &gated, error);
  if (!failed) return expand(FM_MOVE(block), gated);
  TokenStream out = to_compile_error(error);
  if (block.kind != NodeKind::ItemImpl) unreachable();
  if (utils::without_type_groups(need(type_child(block))).kind == NodeKind::TypePath) append_stand_by_impl(block, out);
  return out;
}

}  // namespace fastmoor::pinned_drop
