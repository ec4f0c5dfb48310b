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

bool visit_variants(Context& cx, const Node& body, const ProjectionTypeParts& parts, VariantProjections& out,
                    SyntaxError& err) {
  ProjectedFields pf;
  TokenStream variant(1);
  for (const Node& v : body.children) {
    if (v.kind != NodeKind::Variant) continue;
    const TokenTree& name = v.first_ident()->token;
    variant[0] = name;
    if (const Node* fields = field_list_of(v)) {
      if (!visit_fields(cx, &name, *fields, pf, err)) return false;
    } else {
      pf.clear();
      proj_own_body(cx, &name, nullptr, TokenStream{}, pf.replace_body);
    }
    variant_entry(out.mut_variants, variant, pf.mut_fields);
    variant_entry(out.ref_variants, variant, pf.ref_fields);
    variant_entry(out.owned_variants, variant, pf.owned_fields);
    projection_arm(out.mut_arms, variant, pf, parts.mut_name);
    projection_arm(out.ref_arms, variant, pf, parts.ref_name);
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

  if (cx.named_project)
    projection_type(gen.outer_tokens, TypeShape::Enum, parts.lints.mut_attrs, cx.vis_tokens, parts.mut_name,
                    parts.proj_generics, parts.projection_where, vp.mut_variants);
  if (cx.named_project_ref)
    projection_type(gen.outer_tokens, TypeShape::Enum, parts.lints.ref_attrs, cx.vis_tokens, parts.ref_name,
                    parts.proj_generics, parts.projection_where, vp.ref_variants);
  if (cx.replace_arg.ident())
    projection_type(gen.outer_tokens, TypeShape::Enum, parts.lints.own_attrs, cx.vis_tokens, parts.own_name,
                    parts.item_generics, cx.item_where, vp.owned_variants);

  TokenStream proj_body, proj_ref_body, proj_own_body;
  FASTMOOR_QUOTE(proj_body, "match self.get_unchecked_mut() { #arms }", kCallSite, {"arms", vp.mut_arms});
  FASTMOOR_QUOTE(proj_ref_body, "match self.get_ref() { #arms }", kCallSite, {"arms", vp.ref_arms});
  FASTMOOR_QUOTE(proj_own_body, "match &mut *$__self_ptr { #arms }", kCallSite, {"arms", vp.owned_arms});
  make_proj_impl(cx, proj_body, proj_ref_body, proj_own_body, gen.scoped_tokens);
  make_field_type_proof(cx, gen.scoped_tokens);
  return true;
}

}  // namespace fastmoor::derive
