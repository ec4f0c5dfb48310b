#include "pinned_drop/pinned_drop.h"

#include <string>
#include <utility>
#include <vector>

#include "pinned_drop/expand.h"
#include "pinned_drop/validate.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax/quote.h"
#include "syntax/views.h"
#include "utils/replace_receiver.h"

namespace fastmoor::pinned_drop {

using namespace syntax;
namespace view = syntax::view;

namespace {

// Appends an empty implementation of the runtime trait for the block's type,
// so that the generated `Drop` still finds one after the block was rejected.
void append_stand_by_impl(view::ItemImpl p, TokenStream& out) {
  FM_QUOTE_INTO(out,
                "impl #impl_generics ::fastmoor::__private::PinnedDrop for #self_ty #where_clause {"
                "    unsafe fn drop(self: ::fastmoor::__private::Pin<&mut Self>) {}"
                "}",
                kCallSite, {"impl_generics", impl_generics(*p.generics())}, {"self_ty", to_tokens(*p.self_ty())},
                {"where_clause", where_tokens(*p.where_clause())});
}

}  // namespace

TokenStream unparsed(const TokenStream& item, const SyntaxError& error) {
  TokenStream out = to_compile_error(error);
  // The header alone: the same tokens with the block's body emptied. A syntax
  // error in the body (the usual place) leaves it parseable.
  TokenStream header = item;
  for (auto it = header.rbegin(); it != header.rend(); ++it) {
    if (it->is_group(Delimiter::Brace)) {
      it->stream.clear();
      break;
    }
  }
  auto parsed = parse_item_impl(header);
  if (!parsed.ok()) return out;
  view::ItemImpl p(parsed.value());
  if (p.self_ty()->kind == NodeKind::TypePath) append_stand_by_impl(p, out);
  return out;
}

TokenStream attribute(const TokenStream& args, Node block) {
  Status error;
  std::vector<GatedError> gated;
  if (!args.empty()) {
    error = error_spanning(args.front().span, args.back().span, Diag::UnexpectedPinnedDropArgument, {to_string(args)});
  } else {
    error = validate_impl(block, &gated);
  }
  if (!error) return expand(std::move(block), gated);
  TokenStream out = to_compile_error(*error);
  view::ItemImpl p(block);
  if (utils::without_type_groups(*p.self_ty()).kind == NodeKind::TypePath) append_stand_by_impl(p, out);
  return out;
}

}  // namespace fastmoor::pinned_drop
