// Enum projection: the projection enums the user named and the `match`-based
// method bodies.
#include "fastmoor/derive/field_type_proof.h"
#include "fastmoor/derive/fields.h"
#include "fastmoor/derive/generate.h"
#include "fastmoor/derive/methods.h"
#include "fastmoor/derive/packed.h"
#include "fastmoor/derive/type_parts.h"
#include "syntax/quote.h"
#include "utils/helpers.h"

namespace fastmoor::derive {

using namespace syntax;

namespace {

// Six streams that grow in step, one entry per variant in declaration order: the first row holds
// the bodies of the projection enums, the second the arms of the matching `match` expressions.
struct VariantProjections {
  TokenStream mut_variants, ref_variants, owned_variants;
  TokenStream mut_arms, ref_arms, owned_arms;
};

// `Variant fields,` in a projection enum.
void variant_entry(TokenStream& out, const TokenStream& variant, const TokenStream& fields) {
  FASTMOOR_QUOTE(out, "#variant #fields,", kCallSite, {"variant", variant}, {"fields", fields});
}

// `Self::Variant pattern => Projection::Variant body,` in a projection method's match.
void projection_arm(TokenStream& out, const TokenStream& variant, const ProjectedFields& pf, const TokenStream& name) {
  FASTMOOR_QUOTE(out, "Self::#variant #pattern => #name::#variant #body,", kCallSite, {"variant", variant},
                {"pattern", pf.pattern}, {"name", name}, {"body", pf.projection_body});
}

// Fills `out` in one pass over the variants. `cx` is mutable because `visit_fields` also records
// the pinned field types in it. On failure `out` may be half filled, and the caller drops it.
bool visit_variants(Context& cx, const Node& body, const ProjectionTypeParts& parts, VariantProjections& out,
                    SyntaxError& err) {
  ProjectedFields pf;
  TokenStream variant;
  // One slot, overwritten for each variant.
  variant.emplace_back();
  for (const Node& v : body.children) {
    if (v.kind != NodeKind::Variant) continue;
    const TokenTree& name = v.first_ident()->token;
    variant[0] = name;
    if (const Node* fields = field_list_of(v)) {
      if (!visit_fields(cx, &name, *fields, pf, err)) return false;
    } else {
      // `pf` is reused and only `visit_fields` clears it, so a unit variant after `A(T)` would
      // otherwise inherit the fields and pattern of `A`.
      pf.clear();
      proj_own_body(cx, &name, nullptr, TokenStream{}, pf.replace_body);
    }
    variant_entry(out.mut_variants, variant, pf.mut_fields);
    variant_entry(out.ref_variants, variant, pf.ref_fields);
    variant_entry(out.owned_variants, variant, pf.owned_fields);
    projection_arm(out.mut_arms, variant, pf, parts.mut_name);
    projection_arm(out.ref_arms, variant, pf, parts.ref_name);
    // The braces are needed because `replace_body` is a run of statements: it builds the owned
    // value, drops the pinned fields through guards, then yields the value.
    FASTMOOR_QUOTE(out.owned_arms, "Self::#variant #pattern => { #replace_body }", kCallSite, {"variant", variant},
                  {"pattern", pf.pattern}, {"replace_body", pf.replace_body});
  }
  return true;
}

}  // namespace

bool parse_enum(Context& cx, GenerateTokens& gen, SyntaxError& err) {
  if (cx.replace_arg.kind() == ProjReplace::Kind::Anonymous) {
    SpanId at = cx.replace_arg.span_id();
    return utils::set_error(err, at, at, Diag::ReplaceOnEnumNeedsName);
  }
  if (!check_not_packed(cx.orig, true, err)) return false;
  const Node& body = *cx.orig.item->child(NodeKind::EnumBody);
  if (!validate_enum(body, err)) return false;
  ProjectionTypeParts parts;
  projection_type_parts(cx, parts);
  VariantProjections vp;
  if (!visit_variants(cx, body, parts, vp, err)) return false;

  const bool named[] = {cx.named_project, cx.named_project_ref, cx.replace_arg.ident() != nullptr};
  const TokenStream* variants_of[] = {&vp.mut_variants, &vp.ref_variants, &vp.owned_variants};
  // Index 0 is the mutable projection, 1 the shared and 2 the owned, here and in the arrays below.
  // Variants of an unnamed projection are collected but not emitted.
  for (int k = 0; k < 3; ++k)
    if (named[k]) projection_type_of(gen.outer_tokens, TypeShape::Enum, cx, parts, k, *variants_of[k]);

  TokenStream bodies[3];
  // Each scrutinee is a reference, so the patterns bind fields by reference: `A(#[pin] T)` gives
  // `Self::A(_0,)` with `_0` a `&mut T` in the mutable and owned bodies, a `&T` in the shared one.
  static const char* const kBodyTemplates[] = {"match self.get_unchecked_mut() { #arms }",
                                               "match self.get_ref() { #arms }", "match &mut *$__self_ptr { #arms }"};
  TokenStream* arms[] = {&vp.mut_arms, &vp.ref_arms, &vp.owned_arms};
  for (int k = 0; k < 3; ++k) {
    const utils::Slot slot[] = {{"arms", *arms[k], arms[k]}};
    utils::quote_slots(bodies[k], kBodyTemplates[k], kCallSite, slot, 1);
  }
  make_proj_impl(cx, bodies[0], bodies[1], bodies[2], gen.scoped_tokens);
  // For an enum the only copy this can check is the hidden struct of the conditional `Unpin`.
  make_field_type_proof(cx, gen.scoped_tokens);
  return true;
}

}  // namespace fastmoor::derive
