/*
 * Prints projection type definitions in two stages. projection_type_parts first prints the
 * generics, where clauses, names and lint attributes once per item; projection_type_of then picks
 * the pieces for one type by index, and projection_type puts them into the template of the
 * requested shape.
 */
#include "fastmoor/derive/type_parts.h"

#include "syntax/generics.h"
#include "syntax/quote.h"

namespace fastmoor::derive {

using namespace syntax;

// Expects a fresh `p`: the names are appended, so a second call on the same one would leave two
// tokens in each name stream.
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

// The enumerator's value indexes kShapeTemplates, so the two orders must match: TupleStruct is 1
// and gets the where clause after the body. A struct's body brings its own delimiters, while the
// enum template adds the braces.
void projection_type(TokenStream& out, TypeShape shape, const TokenStream& attrs, const TokenStream& vis,
                     const TokenStream& name, const TokenStream& generics, const TokenStream& where_clause,
                     const TokenStream& body) {
  const utils::Slot slots[] = {{"attrs", attrs}, {"vis", vis}, {"name", name}, {"generics", generics},
                               {"where_clause", where_clause}, {"body", body}};
  utils::quote_slots(out, kShapeTemplates[static_cast<int>(shape)], kCallSite, slots, sizeof slots / sizeof slots[0]);
}

// `k` indexes both arrays without a range check, so it must be 0, 1 or 2.
void projection_type_of(TokenStream& out, TypeShape shape, const Context& cx, const ProjectionTypeParts& p, int k,
                        const TokenStream& body) {
  const TokenStream* attrs[] = {&p.lints.mut_attrs, &p.lints.ref_attrs, &p.lints.own_attrs};
  const TokenStream* names[] = {&p.mut_name, &p.ref_name, &p.own_name};
  bool owned = k == 2;
  projection_type(out, shape, *attrs[k], cx.vis_tokens, *names[k], owned ? p.item_generics : p.proj_generics,
                  owned ? cx.item_where : p.projection_where, body);
}

}  // namespace fastmoor::derive
