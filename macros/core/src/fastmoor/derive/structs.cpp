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
  bool named = fields->kind == NodeKind::FieldsNamed;
  TokenStream& mut_to = gen.to(cx.named_project);
  TokenStream& ref_to = gen.to(cx.named_project_ref);
  if (named) {
    FM_QUOTE_INTO(mut_to, "#attrs #vis struct #name #generics #where_clause #fields", kCallSite,
                  {"attrs", parts.lints.mut_attrs}, {"vis", cx.vis_tokens}, {"name", parts.mut_name},
                  {"generics", parts.proj_generics}, {"where_clause", parts.projection_where},
                  {"fields", pf.mut_fields});
    FM_QUOTE_INTO(ref_to, "#attrs #vis struct #name #generics #where_clause #fields", kCallSite,
                  {"attrs", parts.lints.ref_attrs}, {"vis", cx.vis_tokens}, {"name", parts.ref_name},
                  {"generics", parts.proj_generics}, {"where_clause", parts.projection_where},
                  {"fields", pf.ref_fields});
  } else {
    FM_QUOTE_INTO(mut_to, "#attrs #vis struct #name #generics #fields #where_clause;", kCallSite,
                  {"attrs", parts.lints.mut_attrs}, {"vis", cx.vis_tokens}, {"name", parts.mut_name},
                  {"generics", parts.proj_generics}, {"where_clause", parts.projection_where},
                  {"fields", pf.mut_fields});
    FM_QUOTE_INTO(ref_to, "#attrs #vis struct #name #generics #fields #where_clause;", kCallSite,
                  {"attrs", parts.lints.ref_attrs}, {"vis", cx.vis_tokens}, {"name", parts.ref_name},
                  {"generics", parts.proj_generics}, {"where_clause", parts.projection_where},
                  {"fields", pf.ref_fields});
  }
  if (cx.replace_arg.span()) {
    TokenStream& own_to = gen.to(cx.replace_arg.ident() != nullptr);
    if (named)
      FM_QUOTE_INTO(own_to, "#attrs #vis struct #name #generics #where_clause #fields", kCallSite,
                    {"attrs", parts.lints.own_attrs}, {"vis", cx.vis_tokens}, {"name", parts.own_name},
                    {"generics", parts.item_generics}, {"where_clause", cx.item_where}, {"fields", pf.owned_fields});
    else
      FM_QUOTE_INTO(own_to, "#attrs #vis struct #name #generics #fields #where_clause;", kCallSite,
                    {"attrs", parts.lints.own_attrs}, {"vis", cx.vis_tokens}, {"name", parts.own_name},
                    {"generics", parts.item_generics}, {"where_clause", cx.item_where}, {"fields", pf.owned_fields});
  }

  TokenStream proj_body, proj_ref_body, proj_own_body;
  FM_QUOTE_INTO(proj_body, "let Self #pattern = self.get_unchecked_mut(); #name #body", kCallSite,
                {"pattern", pf.pattern}, {"name", parts.mut_name}, {"body", pf.projection_body});
  FM_QUOTE_INTO(proj_ref_body, "let Self #pattern = self.get_ref(); #name #body", kCallSite, {"pattern", pf.pattern},
                {"name", parts.ref_name}, {"body", pf.projection_body});
  FM_QUOTE_INTO(proj_own_body, "let Self #pattern = &mut *$__self_ptr; #replace_body", kCallSite,
                {"pattern", pf.pattern}, {"replace_body", pf.replace_body});
  make_proj_impl(cx, proj_body, proj_ref_body, proj_own_body, gen.scoped_tokens);
  append_packed_guard(cx, fields, gen.scoped_tokens);
  make_field_type_proof(cx, gen.scoped_tokens);
  return true;
}

}  // namespace fastmoor::derive
