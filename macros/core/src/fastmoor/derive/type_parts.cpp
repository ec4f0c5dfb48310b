#include "fastmoor/derive/type_parts.h"

#include "syntax/generics.h"
#include "syntax/quote.h"

namespace fastmoor::derive {

using namespace syntax;

void projection_type_parts(const Context& cx, ProjectionTypeParts& p) {
  p.item_generics = decl_generics(*cx.orig.generics);
  p.projection_where = where_tokens(cx.projected.where_clause);
  p.proj_generics = decl_generics(cx.projected.generics);
  p.mut_name.push_back(cx.projected.mut_name);
  p.ref_name.push_back(cx.projected.ref_name);
  p.own_name.push_back(cx.projected.own_name);
  proj_allowed_lints(cx, p.lints);
}

namespace {

// The definition of each shape, in the order of `TypeShape`.
const char* const kShapeTemplates[] = {
    "#attrs #vis struct #name #generics #where_clause #body",
    "#attrs #vis struct #name #generics #body #where_clause;",
    "#attrs #vis enum #name #generics #where_clause { #body }",
};

}  // namespace

void projection_type(TokenStream& out, TypeShape shape, const TokenStream& attrs, const TokenStream& vis,
                     const TokenStream& name, const TokenStream& generics, const TokenStream& where_clause,
                     const TokenStream& body) {
  const utils::Slot slots[] = {{"attrs", attrs}, {"vis", vis}, {"name", name}, {"generics", generics},
                               {"where_clause", where_clause}, {"body", body}};
  utils::quote_slots(out, kShapeTemplates[static_cast<int>(shape)], kCallSite, slots, sizeof slots / sizeof slots[0]);
}

}  // namespace fastmoor::derive
