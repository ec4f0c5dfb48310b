// `#[fastmoor]` does no generation itself: it checks the item's kind and hands it
// to the hidden derive, carrying the arguments unparsed in a helper attribute.
#include "fastmoor/fastmoor.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "utils/attrs.h"
#include "utils/helpers.h"
#include "utils/slots.h"

namespace fastmoor {

using namespace syntax;

Result<TokenStream> parse_attribute(const TokenStream& args, TokenStream input) {
  TokenStream out;
  SyntaxError err;
  // `input` is this function's own copy because the callee moves tokens out of it.
  if (!attribute_into(args, input, out, err)) return err;
  return out;
}

// Every check comes before the first write to `out`, so a failure appends nothing. On success the
// tokens of `input` have been moved from and must not be read again.
bool attribute_into(const TokenStream& args, TokenStream& input, TokenStream& out, SyntaxError& err) {
  ParseState state;
  Parser p(input, kCallSite, state);
  Node attrs(NodeKind::Verbatim);
  if (Status s = p.parse_outer_attrs(attrs)) {
    err = *s;
    return false;
  }
  // Index of the first token after the outer attributes. It is both the start of the error range
  // and the point where the new attributes are inserted.
  std::size_t body_start = p.position();

  // Look past the visibility without consuming it.
  {
    // `vis` is thrown away; the visibility still reaches `out`, because the last loop copies from
    // `body_start`.
    Node vis;
    if (!p.parse_visibility(vis)) {
      err = p.take_error();
      return false;
    }
  }
  if (!p.peek_ident("struct") && !p.peek_ident("enum")) {
    SpanId start = kCallSite;
    SpanId end = kCallSite;
    if (body_start < input.size()) {
      const TokenTree& first = input[body_start];
      const TokenTree& last = input.back();
      start = first.is_group() ? first.open_span : first.span;
      end = last.is_group() ? last.close_span : last.span;
    }
    return utils::set_error(err, start, end, Diag::OnlyStructsOrEnums);
  }

  // `parse_args` later finds the hidden attribute by the name `pin`, so one already on the item
  // would compete with it.
  if (const Node* bad = utils::SliceExt::find_in(attrs, "pin")) return utils::set_error_over(err, *bad, Diag::PinOnItem);
  if (const Node* bad = utils::SliceExt::find_in(attrs, "fastmoor"))
    return utils::set_error_over(err, *bad, Diag::DuplicateAttribute, "fastmoor");

  out.reserve(out.size() + input.size() + 2);
  // The item's own attributes stay first, then come the derive and its helper, then the body.
  for (std::size_t i = 0; i < body_start; ++i) out.push_back(FM_MOVE(input[i]));
  FASTMOOR_QUOTE(out,
                 "#[derive(::fastmoor::__private::__FastmoorInternalDerive)]"
                 "#[pin(__private(#args))]",
                 kCallSite, {"args", args});
  for (std::size_t i = body_start; i < input.size(); ++i) out.push_back(FM_MOVE(input[i]));
  return true;
}

}  // namespace fastmoor
