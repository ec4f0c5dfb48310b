#include "fastmoor/derive/type_parts.h"

#include "syntax/generics.h"

namespace fastmoor::derive {

using namespace syntax;

ProjectionTypeParts projection_type_parts(const Context& cx) {
  ProjectionTypeParts p;
  p.item_generics = decl_generics(*cx.orig.generics);
  p.item_where = where_tokens(*cx.orig.where_clause);
  p.projection_where = where_tokens(cx.projected.where_clause);
  p.vis = to_tokens(cx.projected.visibility);
  p.proj_generics = decl_generics(cx.projected.generics);
  p.mut_name = TokenStream{cx.projected.mut_name};
  p.ref_name = TokenStream{cx.projected.ref_name};
  p.own_name = TokenStream{cx.projected.own_name};
  p.lints = proj_allowed_lints(cx);
  return p;
}

}  // namespace fastmoor::derive
