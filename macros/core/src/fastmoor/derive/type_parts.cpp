#include "fastmoor/derive/type_parts.h"

#include "syntax/generics.h"

namespace fastmoor::derive {

using namespace syntax;

void projection_type_parts(const Context& cx, ProjectionTypeParts& p) {
  p.item_generics = decl_generics(*cx.orig.generics);
  p.projection_where = where_tokens(cx.projected.where_clause);
  p.proj_generics = decl_generics(cx.projected.generics);
  p.mut_name.push_back(cx.projected.mut_name);
  p.ref_name.push_back(cx.projected.ref_name);
  p.own_name.push_back(cx.projected.own_name);
  proj_allowed_lints(cx, p.lints);
}

}  // namespace fastmoor::derive
