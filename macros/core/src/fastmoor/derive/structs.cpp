// Struct projection: the projection structs and the method bodies of a struct.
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

Status parse_struct(Context& cx, GenerateTokens& gen) {
  view::ItemStructMut item(*cx.orig.item);
  Node* fields = item.fields().node();
  auto packed = ensure_not_packed(cx.orig, fields, false);
  if (!packed.ok()) return std::move(packed.error());
  TokenStream packed_check = packed.take();
  FM_CHECK(validate_struct(*item.name(), fields));
  if (!fields) unreachable();

  bool named = fields->kind == NodeKind::FieldsNamed;
  auto projected = visit_fields(cx, nullptr, *fields, named ? Delimiter::Brace : Delimiter::Parenthesis);
  if (!projected.ok()) return std::move(projected.error());
  ProjectedFields& pf = projected.value();

  ProjectionTypeParts parts = projection_type_parts(cx);
  TokenStream mut_body, ref_body, own_body;
  if (named) {
    mut_body = parts.projection_where;
    append(mut_body, pf.mut_fields);
    ref_body = parts.projection_where;
    append(ref_body, pf.ref_fields);
    own_body = parts.item_where;
    append(own_body, pf.owned_fields);
  } else {
    TokenStream semi{make_punct(';', Spacing::Alone)};
    mut_body = pf.mut_fields;
    append(mut_body, parts.projection_where);
    append(mut_body, semi);
    ref_body = pf.ref_fields;
    append(ref_body, parts.projection_where);
    append(ref_body, semi);
    own_body = pf.owned_fields;
    append(own_body, parts.item_where);
    append(own_body, semi);
  }

  gen.extend(cx.named_project,
             FM_QUOTE("#mut_attrs #vis struct #mut_name #proj_generics #mut_type_body", kCallSite,
                      {"mut_attrs", std::move(parts.lints.mut_attrs)}, {"vis", parts.vis}, {"mut_name", parts.mut_name},
                      {"proj_generics", parts.proj_generics}, {"mut_type_body", std::move(mut_body)}));
  gen.extend(cx.named_project_ref,
             FM_QUOTE("#ref_attrs #vis struct #ref_name #proj_generics #ref_type_body", kCallSite,
                      {"ref_attrs", std::move(parts.lints.ref_attrs)}, {"vis", parts.vis}, {"ref_name", parts.ref_name},
                      {"proj_generics", parts.proj_generics}, {"ref_type_body", std::move(ref_body)}));
  if (cx.replace_arg.span()) {
    gen.extend(
        cx.replace_arg.ident() != nullptr,
        FM_QUOTE("#own_attrs #vis struct #own_name #item_generics #own_type_body", kCallSite,
                 {"own_attrs", std::move(parts.lints.own_attrs)}, {"vis", parts.vis}, {"own_name", parts.own_name},
                 {"item_generics", parts.item_generics}, {"own_type_body", std::move(own_body)}));
  }

  TokenStream proj_body =
      FM_QUOTE("let Self #pattern = self.get_unchecked_mut(); #mut_name #projection_body", kCallSite,
               {"pattern", pf.pattern}, {"mut_name", parts.mut_name}, {"projection_body", pf.projection_body});
  TokenStream proj_ref_body =
      FM_QUOTE("let Self #pattern = self.get_ref(); #ref_name #projection_body", kCallSite, {"pattern", pf.pattern},
               {"ref_name", parts.ref_name}, {"projection_body", pf.projection_body});
  TokenStream proj_own_body = FM_QUOTE("let Self #pattern = &mut *$__self_ptr; #replace_body", kCallSite,
                                       {"pattern", pf.pattern}, {"replace_body", std::move(pf.replace_body)});
  gen.extend(false, make_proj_impl(cx, proj_body, proj_ref_body, proj_own_body));
  gen.extend(false, std::move(packed_check));
  gen.extend(false, make_field_type_proof(cx));
  return std::nullopt;
}

}  // namespace fastmoor::derive
