// Enum projection: the projection enums the user named and the `match`-based
// method bodies.
#include "fastmoor/derive/field_type_proof.h"
#include "fastmoor/derive/fields.h"
#include "fastmoor/derive/generate.h"
#include "fastmoor/derive/methods.h"
#include "fastmoor/derive/packed.h"
#include "fastmoor/derive/type_parts.h"
#include "syntax/quote.h"

namespace fastmoor::derive {

using namespace syntax;

namespace {

struct VariantProjections {
  TokenStream mut_variants, ref_variants, owned_variants;
  TokenStream mut_arms, ref_arms, owned_arms;
};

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
    FM_QUOTE_INTO(out.mut_variants, "#variant #fields,", kCallSite, {"variant", variant}, {"fields", pf.mut_fields});
    FM_QUOTE_INTO(out.ref_variants, "#variant #fields,", kCallSite, {"variant", variant}, {"fields", pf.ref_fields});
    FM_QUOTE_INTO(out.owned_variants, "#variant #fields,", kCallSite, {"variant", variant},
                  {"fields", pf.owned_fields});
    FM_QUOTE_INTO(out.mut_arms, "Self::#variant #pattern => #name::#variant #body,", kCallSite,
                  {"variant", variant}, {"pattern", pf.pattern}, {"name", parts.mut_name},
                  {"body", pf.projection_body});
    FM_QUOTE_INTO(out.ref_arms, "Self::#variant #pattern => #name::#variant #body,", kCallSite,
                  {"variant", variant}, {"pattern", pf.pattern}, {"name", parts.ref_name},
                  {"body", pf.projection_body});
    FM_QUOTE_INTO(out.owned_arms, "Self::#variant #pattern => { #replace_body }", kCallSite, {"variant", variant},
                  {"pattern", pf.pattern}, {"replace_body", pf.replace_body});
  }
  return true;
}

}  // namespace

bool parse_enum(Context& cx, GenerateTokens& gen, SyntaxError& err) {
  if (cx.replace_arg.kind() == ProjReplace::Kind::Anonymous) {
    err = error_at(cx.replace_arg.span_id(), Diag::ReplaceOnEnumNeedsName);
    return false;
  }
  if (!check_not_packed(cx.orig, true, err)) return false;
  const Node& body = *cx.orig.item->child(NodeKind::EnumBody);
  if (!validate_enum(body, err)) return false;
  ProjectionTypeParts parts;
  projection_type_parts(cx, parts);
  VariantProjections vp;
  if (!visit_variants(cx, body, parts, vp, err)) return false;

  if (cx.named_project)
    FM_QUOTE_INTO(gen.outer_tokens, "#attrs #vis enum #name #generics #where_clause { #variants }", kCallSite,
                  {"attrs", parts.lints.mut_attrs}, {"vis", cx.vis_tokens}, {"name", parts.mut_name},
                  {"generics", parts.proj_generics}, {"where_clause", parts.projection_where},
                  {"variants", vp.mut_variants});
  if (cx.named_project_ref)
    FM_QUOTE_INTO(gen.outer_tokens, "#attrs #vis enum #name #generics #where_clause { #variants }", kCallSite,
                  {"attrs", parts.lints.ref_attrs}, {"vis", cx.vis_tokens}, {"name", parts.ref_name},
                  {"generics", parts.proj_generics}, {"where_clause", parts.projection_where},
                  {"variants", vp.ref_variants});
  if (cx.replace_arg.ident())
    FM_QUOTE_INTO(gen.outer_tokens, "#attrs #vis enum #name #generics #where_clause { #variants }", kCallSite,
                  {"attrs", parts.lints.own_attrs}, {"vis", cx.vis_tokens}, {"name", parts.own_name},
                  {"generics", parts.item_generics}, {"where_clause", cx.item_where},
                  {"variants", vp.owned_variants});

  TokenStream proj_body, proj_ref_body, proj_own_body;
  FM_QUOTE_INTO(proj_body, "match self.get_unchecked_mut() { #arms }", kCallSite, {"arms", vp.mut_arms});
  FM_QUOTE_INTO(proj_ref_body, "match self.get_ref() { #arms }", kCallSite, {"arms", vp.ref_arms});
  FM_QUOTE_INTO(proj_own_body, "match &mut *$__self_ptr { #arms }", kCallSite, {"arms", vp.owned_arms});
  make_proj_impl(cx, proj_body, proj_ref_body, proj_own_body, gen.scoped_tokens);
  make_field_type_proof(cx, gen.scoped_tokens);
  return true;
}

}  // namespace fastmoor::derive
