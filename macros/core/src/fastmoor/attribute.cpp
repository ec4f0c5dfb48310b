// `#[fastmoor]` does no generation itself: it checks the item's kind and hands it
// to the hidden derive, carrying the arguments unparsed in a helper attribute.
#include "fastmoor/fastmoor.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "utils/attrs.h"

namespace fastmoor {

using namespace syntax;

Result<TokenStream> parse_attribute(const TokenStream& args, TokenStream input) {
  ParseState state;
  Parser p(input, kCallSite, state);
  Node attrs(NodeKind::Verbatim);
  FM_CHECK(p.parse_outer_attrs(attrs));
  std::size_t body_start = p.position();

  // Look past the visibility without consuming it.
  FM_TRY(Node vis, p.parse_visibility());
  if (!p.peek_ident("struct") && !p.peek_ident("enum")) {
    SpanId start = kCallSite;
    SpanId end = kCallSite;
    if (body_start < input.size()) {
      const TokenTree& first = input[body_start];
      const TokenTree& last = input.back();
      start = first.is_group() ? first.open_span : first.span;
      end = last.is_group() ? last.close_span : last.span;
    }
    return error_spanning(start, end, Diag::OnlyStructsOrEnums);
  }

  utils::AttrList list = utils::attributes_of(attrs);
  if (const Node* pin = utils::SliceExt::find(list, "pin"))
    return error_spanning(pin->first_span(), pin->last_span(),
                          Diag::PinOnItem);
  if (const Node* dup = utils::SliceExt::find(list, "fastmoor"))
    return error_spanning(dup->first_span(), dup->last_span(), Diag::DuplicateAttribute, {"fastmoor"});

  TokenStream out;
  out.reserve(input.size() + 2);
  for (std::size_t i = 0; i < body_start; ++i) out.push_back(std::move(input[i]));
  FM_QUOTE_INTO(out,
                "#[derive(::fastmoor::__private::__FastmoorInternalDerive)]"
                "#[pin(__private(#args))]",
                kCallSite, {"args", args});
  for (std::size_t i = body_start; i < input.size(); ++i) out.push_back(std::move(input[i]));
  return out;
}

}  // namespace fastmoor
