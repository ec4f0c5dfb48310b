// Struct projection: the projection structs and the method bodies of a struct.
#include "fastmoor/derive/field_type_proof.h"
#include "fastmoor/derive/fields.h"
#include "fastmoor/derive/generate.h"
#include "fastmoor/derive/methods.h"
#include "fastmoor/derive/packed.h"
#include "fastmoor/derive/type_parts.h"
#include "syntax/quote.h"

namespace fastmoor::derive {

using namespace syntax;

bool parse_struct(Context& cx, GenerateTokens& gen, SyntaxError& err) {
  const Node* fields = field_list_of(*cx.orig.item);
  if (!check_not_packed(cx.orig, false, err)) return false;
  if (!validate_struct(cx.orig.name, fields, err)) return false;

  ProjectedFields pf;
  if (!visit_fields(cx, nullptr, *fields, pf, err)) return false;

  ProjectionTypeParts parts;
  projection_type_parts(cx, parts);
  // A braced struct has its where clause before the fields, a tuple struct after them.
  TypeShape shape = fields->kind == NodeKind::FieldsNamed ? TypeShape::BracedStruct : TypeShape::TupleStruct;
  projection_type(gen.to(cx.named_project), shape, parts.lints.mut_attrs, cx.vis_tokens, parts.mut_name,
                  parts.proj_generics, parts.projection_where, pf.mut_fields);
  projection_type(gen.to(cx.named_project_ref), shape, parts.lints.ref_attrs, cx.vis_tokens, parts.ref_name,
                  parts.proj_generics, parts.projection_where, pf.ref_fields);
  if (cx.replace_arg.span())
    projection_type(gen.to(cx.replace_arg.ident() != nullptr), shape, parts.lints.own_attrs, cx.vis_tokens,
                    parts.own_name, parts.item_generics, cx.item_where, pf.owned_fields);

  TokenStream proj_body, proj_ref_body, proj_own_body;
  FASTMOOR_QUOTE(proj_body, "let Self #pattern = self.get_unchecked_mut(); #name #body", kCallSite,
                {"pattern", pf.pattern}, {"name", parts.mut_name}, {"body", pf.projection_body});
  FASTMOOR_QUOTE(proj_ref_body, "let Self #pattern = self.get_ref(); #name #body", kCallSite, {"pattern", pf.pattern},
                {"name", parts.ref_name}, {"body", pf.projection_body});
  FASTMOOR_QUOTE(proj_own_body, "let Self #pattern = &mut *$__self_ptr; #replace_body", kCallSite,
                {"pattern", pf.pattern}, {"replace_body", pf.replace_body});
  make_proj_impl(cx, proj_body, proj_ref_body, proj_own_body, gen.scoped_tokens);
  append_packed_guard(cx, fields, gen.scoped_tokens);
  make_field_type_proof(cx, gen.scoped_tokens);
  return true;
}

}  // namespace fastmoor::derive
