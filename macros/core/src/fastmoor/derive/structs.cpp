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

// The checks and visit_fields come before the first write to gen, so a user's error leaves gen as
// it was. visit_fields also records the pinned field types in cx, which the `Unpin` generator
// reads later.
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
  // Index 0 is the mutable, 1 the shared and 2 the owned type, here and in the arrays below. An
  // entry is true when the user named that type.
  const bool outer[] = {cx.named_project, cx.named_project_ref, cx.replace_arg.ident() != nullptr};
  const TokenStream* fields_of[] = {&pf.mut_fields, &pf.ref_fields, &pf.owned_fields};
  // Presence is tested by span, not by name: a `project_replace` argument without a name still
  // defines the owned type, with outer[2] false.
  for (int k = 0; k < (cx.replace_arg.span() ? 3 : 2); ++k)
    projection_type_of(gen.to(outer[k]), shape, cx, parts, k, *fields_of[k]);

  // All three bodies are built, but make_proj_impl uses the third only with a `project_replace`
  // argument. Its `$__self_ptr` is the local declared in that method, so both spellings must
  // agree.
  TokenStream bodies[3];
  static const char* const kBodyTemplates[] = {
      "let Self #pattern = self.get_unchecked_mut(); #name #body",
      "let Self #pattern = self.get_ref(); #name #body",
      "let Self #pattern = &mut *$__self_ptr; #replace_body",
  };
  const TokenStream* names[] = {&parts.mut_name, &parts.ref_name, &parts.own_name};
  for (int k = 0; k < 3; ++k) {
    const utils::Slot slots[] = {{"pattern", pf.pattern}, {"name", *names[k]}, {"body", pf.projection_body},
                                 {"replace_body", pf.replace_body}};
    utils::quote_slots(bodies[k], kBodyTemplates[k], kCallSite, slots, 4);
  }
  make_proj_impl(cx, bodies[0], bodies[1], bodies[2], gen.scoped_tokens);
  append_packed_guard(cx, fields, gen.scoped_tokens);
  make_field_type_proof(cx, gen.scoped_tokens);
  return true;
}

}  // namespace fastmoor::derive
