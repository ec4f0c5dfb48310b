#include "fastmoor/derive/packed.h"

#include "syntax/parser.h"
#include "syntax/quote.h"
#include "syntax/views.h"
#include "utils/attrs.h"
#include "utils/helpers.h"

namespace fastmoor::derive {

using namespace syntax;

namespace {

// The first `packed` element of a `#[repr(...)]` list.
struct PackedItem {
  bool found = false;
  bool name_value = false;
  SpanId start = kCallSite;
  SpanId end = kCallSite;
};

// Parses the list's `path`, `path(...)` or `path = value` elements separated
// by commas, noting the first `packed` one; false with `err` set when the list
// does not parse.
bool parse_repr_list(const TokenTree& list, PackedItem& packed, SyntaxError& err) {
  ParseState state;
  Parser p(list.stream, list.close_span, state);
  Node scratch(NodeKind::Verbatim);
  Node path, value;
  while (!p.at_end()) {
    path = Node();
    if (!p.parse_path(path, Parser::PathStyle::Mod)) {
      err = p.take_error();
      return false;
    }
    PackedItem r;
    r.found = utils::path_is_ident(path, "packed");
    r.start = path.first_span();
    r.end = path.last_span();
    const TokenTree* next = p.peek();
    if (next && next->is_group() && next->delimiter != Delimiter::None) {
      r.end = next->close_span;
      p.bump();
    } else if (p.peek_punct("=") && !p.peek_punct("==")) {
      r.name_value = true;
      p.eat_punct(scratch, '=');
      value = Node();
      if (!p.parse_expr(value)) {
        err = p.take_error();
        return false;
      }
      r.end = value.last_span();
    }
    if (r.found && !packed.found) packed = r;
    if (p.at_end()) break;
    if (!p.expect(scratch, ',')) {
      err = p.take_error();
      return false;
    }
  }
  return true;
}

}  // namespace

bool check_not_packed(const OrigItem& orig, bool is_enum, SyntaxError& err) {
  for (const Node* attr : orig.attributes) {
    view::AttrContent meta = view::Attribute(*attr).meta();
    view::Any list = meta.args();
    if (!list || !utils::path_is_ident(*meta.path(), "repr")) continue;
    PackedItem packed;
    if (!parse_repr_list(list->token, packed, err)) return false;
    if (!packed.found) continue;
    Diag d = is_enum ? Diag::PackedOnNonStruct : packed.name_value ? Diag::PackedNameValue : Diag::PackedType;
    return utils::set_error(err, packed.start, packed.end, d);
  }
  return true;
}

// The buffers of the guard function, made and freed together.
struct GuardPieces {
  TokenStream refs, member, impl_generics, where;
};

void append_packed_guard(const Context& cx, const Node* fields, TokenStream& out) {
  GuardPieces p;
  if (fields) {
    std::size_t i = 0;
    p.member.emplace_back();
    for (const Node& field : fields->children) {
      if (field.kind != NodeKind::Field) continue;
      FieldParts parts;
      field_parts(field, parts);
      if (parts.name)
        p.member[0] = parts.name->token;
      else
        utils::index_literal(p.member[0], i);
      ++i;
      FASTMOOR_QUOTE(p.refs, "let _ = &this.#member;", kCallSite, {"member", p.member});
    }
  }
  // The copied bounds and where clause take the call-site span: with the
  // item's own spans, clippy's `multiple_bound_locations` reports this
  // function (bounds inline and in the where clause) at the user's item,
  // where no `allow` on the item reaches it.
  p.impl_generics = cx.impl_gen;
  utils::respan_in_place(p.impl_generics, kCallSite);
  p.where = cx.item_where;
  utils::respan_in_place(p.where, kCallSite);
  FASTMOOR_CX_QUOTE(cx, out,
                 "#[forbid(unaligned_references, safe_packed_borrows)]"
                 "fn __assert_not_repr_packed #impl_generics (this: &#orig_ident #ty_generics) #where_clause {"
                 "    #field_refs"
                 "}",
                 kCallSite, {"impl_generics", p.impl_generics, &p.impl_generics},
                 {"where_clause", p.where, &p.where}, {"field_refs", p.refs, &p.refs});
}

}  // namespace fastmoor::derive
