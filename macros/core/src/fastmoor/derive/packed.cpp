#include "fastmoor/derive/packed.h"

#include <string>

#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "syntax/views.h"
#include "utils/attrs.h"
#include "utils/helpers.h"

namespace fastmoor::derive {

using namespace syntax;
namespace view = syntax::view;

namespace {

// One comma-separated element of `#[repr(...)]`.
struct ReprItem {
  bool is_packed = false;
  bool name_value = false;
  SpanId start = kCallSite;
  SpanId end = kCallSite;
};

// Parses `path`, `path(...)` or `path = value` items separated by commas.
Result<std::vector<ReprItem>> parse_repr_list(const TokenTree& list) {
  ParseState state;
  Parser p(list.stream, list.close_span, state);
  std::vector<ReprItem> items;
  while (!p.at_end()) {
    Node item(NodeKind::Verbatim);
    FM_TRY(Node path, p.parse_path(Parser::PathStyle::Mod));
    ReprItem r;
    r.is_packed = utils::path_is_ident(path, "packed");
    r.start = path.first_span();
    r.end = path.last_span();
    const TokenTree* next = p.peek();
    if (next && next->is_group() && next->delimiter != Delimiter::None) {
      r.end = next->close_span;
      p.bump();
    } else if (p.peek_punct("=") && !p.peek_punct("==")) {
      r.name_value = true;
      p.eat_punct(item, "=");
      FM_TRY(Node value, p.parse_expr());
      r.end = value.last_span();
    }
    items.push_back(r);
    if (p.at_end()) break;
    FM_CHECK(p.expect_punct(item, ","));
  }
  return items;
}

}  // namespace

Result<TokenStream> ensure_not_packed(const OrigItem& orig, const Node* fields, bool is_enum) {
  for (const Node* attr : orig.attributes) {
    view::AttrContent meta = view::Attribute(*attr).meta();
    view::Any list = meta.args();
    if (!list || !utils::path_is_ident(*meta.path(), "repr")) continue;
    FM_TRY(std::vector<ReprItem> items, parse_repr_list(list->token));
    for (const ReprItem& r : items) {
      if (!r.is_packed) continue;
      if (is_enum)
        return error_spanning(r.start, r.end, Diag::PackedOnNonStruct);
      if (r.name_value)
        return error_spanning(r.start, r.end, Diag::PackedNameValue);
      return error_spanning(r.start, r.end, Diag::PackedType);
    }
  }
  if (is_enum) return TokenStream{};

  TokenStream refs;
  if (fields) {
    std::size_t i = 0;
    for (view::Field field : fields_of(*fields)) {
      TokenStream member;
      if (view::Any name = field.name())
        member.push_back(name->token);
      else
        member.push_back(make_literal(std::to_string(i)));
      ++i;
      FM_QUOTE_INTO(refs, "let _ = &this.#member;", kCallSite, {"member", member});
    }
  }
  // The copied bounds and where clause take the call-site span: with the
  // item's own spans, clippy's `multiple_bound_locations` reports this
  // function (bounds inline and in the where clause) at the user's item,
  // where no `allow` on the item reaches it.
  TokenStream impl_gen = utils::respan_tokens(impl_generics(*orig.generics), kCallSite);
  TokenStream ty_gen = type_generics(*orig.generics);
  TokenStream where = utils::respan_tokens(where_tokens(*orig.where_clause), kCallSite);
  TokenStream ident{orig.name};
  return FM_QUOTE(
      "#[forbid(unaligned_references, safe_packed_borrows)]"
      "fn __assert_not_repr_packed #impl_generics (this: &#orig_ident #ty_generics) #where_clause {"
      "    #field_refs"
      "}",
      kCallSite, {"impl_generics", impl_gen}, {"orig_ident", ident}, {"ty_generics", ty_gen},
      {"where_clause", where}, {"field_refs", std::move(refs)});
}

}  // namespace fastmoor::derive
