// Enum projection: the projection enums the user named and the `match`-based
// method bodies.
#include "fastmoor/derive/field_type_proof.h"
#include "fastmoor/derive/fields.h"
#include "fastmoor/derive/generate.h"
#include "fastmoor/derive/methods.h"
#include "fastmoor/derive/packed.h"
#include "fastmoor/derive/type_parts.h"
#include "syntax/generics.h"
#include "syntax/quote.h"

namespace fastmoor::derive {

using namespace syntax;
namespace view = syntax::view;

namespace {

struct VariantProjections {
  TokenStream mut_variants, ref_variants, owned_variants;
  TokenStream mut_arms, ref_arms, owned_arms;
};

Result<VariantProjections> visit_variants(Context& cx, view::EnumBody body) {
  VariantProjections out;
  TokenStream mut_name{cx.projected.mut_name};
  TokenStream ref_name{cx.projected.ref_name};
  for (view::Variant v : body.variants()) {
    const TokenTree& name = v.name()->token;
    ProjectedFields pf;
    if (view::Any fields = v.fields()) {
      bool named = fields->kind == NodeKind::FieldsNamed;
      FM_TRY(pf, visit_fields(cx, &name, *fields, named ? Delimiter::Brace : Delimiter::Parenthesis));
    } else {
      pf.replace_body = proj_own_body(cx, &name, nullptr, {});
    }
    TokenStream variant{name};
    std::initializer_list<QuoteArg> args = {{"variant", variant},
                                            {"mut_fields", pf.mut_fields},
                                            {"ref_fields", pf.ref_fields},
                                            {"owned_fields", pf.owned_fields},
                                            {"pattern", pf.pattern},
                                            {"projection_body", pf.projection_body},
                                            {"replace_body", pf.replace_body},
                                            {"mut_name", mut_name},
                                            {"ref_name", ref_name}};
    FM_QUOTE_INTO_ARGS(out.mut_variants, "#variant #mut_fields,", kCallSite, args);
    FM_QUOTE_INTO_ARGS(out.ref_variants, "#variant #ref_fields,", kCallSite, args);
    FM_QUOTE_INTO_ARGS(out.owned_variants, "#variant #owned_fields,", kCallSite, args);
    FM_QUOTE_INTO_ARGS(out.mut_arms, "Self::#variant #pattern => #mut_name::#variant #projection_body,", kCallSite,
                       args);
    FM_QUOTE_INTO_ARGS(out.ref_arms, "Self::#variant #pattern => #ref_name::#variant #projection_body,", kCallSite,
                       args);
    FM_QUOTE_INTO_ARGS(out.owned_arms, "Self::#variant #pattern => { #replace_body }", kCallSite, args);
  }
  return out;
}

}  // namespace

Status parse_enum(Context& cx, GenerateTokens& gen) {
  if (cx.replace_arg.kind() == ProjReplace::Kind::Anonymous)
    return error_at(*cx.replace_arg.span(), Diag::ReplaceOnEnumNeedsName);
  auto packed = ensure_not_packed(cx.orig, nullptr, true);
  if (!packed.ok()) return std::move(packed.error());
  view::EnumBody body = view::ItemEnum(*cx.orig.item).body();
  FM_CHECK(validate_enum(*body));
  auto variants = visit_variants(cx, body);
  if (!variants.ok()) return std::move(variants.error());
  VariantProjections& vp = variants.value();
  ProjectionTypeParts parts = projection_type_parts(cx);

  if (cx.named_project)
    gen.extend(true,
               FM_QUOTE("#mut_attrs #vis enum #mut_name #proj_generics #projection_where { #mut_variants }", kCallSite,
                        {"mut_attrs", std::move(parts.lints.mut_attrs)}, {"vis", parts.vis},
                        {"mut_name", parts.mut_name}, {"proj_generics", parts.proj_generics},
                        {"projection_where", parts.projection_where}, {"mut_variants", std::move(vp.mut_variants)}));
  if (cx.named_project_ref)
    gen.extend(true,
               FM_QUOTE("#ref_attrs #vis enum #ref_name #proj_generics #projection_where { #ref_variants }", kCallSite,
                        {"ref_attrs", std::move(parts.lints.ref_attrs)}, {"vis", parts.vis},
                        {"ref_name", parts.ref_name}, {"proj_generics", parts.proj_generics},
                        {"projection_where", parts.projection_where}, {"ref_variants", std::move(vp.ref_variants)}));
  if (cx.replace_arg.ident())
    gen.extend(true, FM_QUOTE("#own_attrs #vis enum #own_name #item_generics #item_where { #owned_variants }",
                              kCallSite, {"own_attrs", std::move(parts.lints.own_attrs)}, {"vis", parts.vis},
                              {"own_name", parts.own_name}, {"item_generics", parts.item_generics},
                              {"item_where", parts.item_where}, {"owned_variants", std::move(vp.owned_variants)}));

  TokenStream proj_body =
      FM_QUOTE("match self.get_unchecked_mut() { #mut_arms }", kCallSite, {"mut_arms", std::move(vp.mut_arms)});
  TokenStream proj_ref_body =
      FM_QUOTE("match self.get_ref() { #ref_arms }", kCallSite, {"ref_arms", std::move(vp.ref_arms)});
  TokenStream proj_own_body =
      FM_QUOTE("match &mut *$__self_ptr { #owned_arms }", kCallSite, {"owned_arms", std::move(vp.owned_arms)});
  gen.extend(false, make_proj_impl(cx, proj_body, proj_ref_body, proj_own_body));
  gen.extend(false, make_field_type_proof(cx));
  return std::nullopt;
}

}  // namespace fastmoor::derive
