#include "utils/object_lifetime.h"

#include <string_view>

#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax/quote.h"
#include "utils/attrs.h"
#include "utils/helpers.h"
#include "utils/slots.h"

namespace fastmoor::utils {

using namespace syntax;

namespace {

// Whether a trait object names its lifetime (`dyn Tr + 'a`).
bool names_object_lifetime(const Node& object) { return object.child(NodeKind::Lifetime) != nullptr; }

// The `i`th type nested in `ty` that takes its object-lifetime default from
// `ty`'s surroundings, or null past the last. (An index rather than a callback:
// the lists are a few types long, and one plain function serves the reading
// and the rewriting walk alike.)
const Node* inheriting(const Node& ty, std::size_t i) {
  switch (ty.kind) {
    case NodeKind::TypeParen:
    case NodeKind::TypeTuple:
    case NodeKind::TypeSlice:
    case NodeKind::TypeGroup:
      for (const Node& c : ty.children)
        if (is_type_kind(c.kind) && i-- == 0) return &c;
      return nullptr;
    case NodeKind::TypeArray:  // the element type; the length is an expression
    case NodeKind::TypePtr:
      return i == 0 ? &need(type_child(ty)) : nullptr;
    case NodeKind::TypeFn: {
      if (const Node* args = ty.child(NodeKind::FnTypeArgs))
        for (const Node& arg : args->children)
          if (arg.kind == NodeKind::BareFnArg && i-- == 0) return &need(type_child(arg));
      if (const Node* output = ty.child(NodeKind::ReturnType))
        if (const Node* ret = type_child(*output))
          if (i == 0) return ret;
      return nullptr;
    }
    default:
      // References and paths set the default of everything inside them; other
      // types hold no types.
      return nullptr;
  }
}

Node* inheriting(Node& ty, std::size_t i) {
  return const_cast<Node*>(inheriting(static_cast<const Node&>(ty), i));
}

// Whether a path names a primitive type, which is never a trait.
bool is_primitive_path(const Node& path) {
  static constexpr std::string_view kPrimitives[] = {"bool", "char", "str",   "u8",    "u16", "u32", "u64",
                                                      "u128", "usize", "i8",   "i16",   "i32", "i64", "i128",
                                                      "isize", "f32", "f64"};
  if (!path_is_single_ident(path)) return false;
  std::string_view name = need(need(path.child(NodeKind::PathSegment)).child(NodeKind::Token)).token.text;
  for (std::string_view p : kPrimitives)
    if (p == name) return true;
  return false;
}

// Whether a type may be a trait object that the macro cannot see as one: a
// macro (`ty!()` may expand to `dyn Tr`), or, behind a raw or function
// pointer, a path (a 2015 or 2018 bare trait object, `*const Tr`). A path at
// the top stays as it is: a bare `Tr` field behind `&'pin mut (Tr)` coerces.
bool may_hide_object(const Node& ty, bool behind_pointer) {
  if (ty.kind == NodeKind::TypeMacro) return true;
  if (ty.kind != NodeKind::TypePath || !behind_pointer) return false;
  return !ty.child(NodeKind::QSelf) && !is_primitive_path(need(ty.child(NodeKind::Path)));
}

bool points_on(const Node& ty, bool behind_pointer) {
  return behind_pointer || ty.kind == NodeKind::TypePtr || ty.kind == NodeKind::TypeFn;
}

bool inherits_elided(const Node& ty, bool behind_pointer) {
  if (ty.kind == NodeKind::TypeTraitObject) return !names_object_lifetime(ty);
  if (may_hide_object(ty, behind_pointer)) return true;
  bool inner = points_on(ty, behind_pointer);
  for (std::size_t i = 0; const Node* c = inheriting(ty, i); ++i)
    if (inherits_elided(*c, inner)) return true;
  return false;
}

// `::fastmoor::__private::ObjectLifetimeDefault<#object>`, its path at the call site.
// The alias's parameter sets no object-lifetime default of its own, so the
// object keeps the one it had in the field: `'static`, or its trait's own
// lifetime bound, which the macro cannot see.
Node wrap_in_default(const Node& object) {
  TokenStream printed, tokens;
  print(object, printed);
  FASTMOOR_QUOTE(tokens, "::fastmoor::__private::ObjectLifetimeDefault<#object>", kCallSite,
                 {"object", printed, &printed});
  // The angle brackets at the object's own span: with call-site brackets,
  // rustc judges a bare `Tr<..>` inside them in the edition of the macro's
  // crate (an error, E0782) rather than the user's (2015 or 2018: a trait
  // object).
  tokens[tokens.size() - 1].set_span(object.first_span());
  for (TokenTree& t : tokens)
    if (t.is_punct('<')) {
      t.set_span(object.first_span());
      break;
    }
  Node ty;
  if (!parse_type_into(tokens, ty)) internal_error("internal error: object-lifetime wrapper does not parse");
  return ty;
}

void write_lifetimes(Node& ty, bool behind_pointer) {
  if (ty.kind == NodeKind::TypeParen) {
    // `(dyn A + B)` becomes the wrapper alone: parentheses around a path type
    // would draw `unused_parens` at the user's own tokens.
    for (Node& c : ty.children) {
      if (c.kind == NodeKind::TypeTraitObject && !names_object_lifetime(c)) {
        ty = wrap_in_default(c);
        return;
      }
    }
  }
  if (may_hide_object(ty, behind_pointer)) {
    ty = wrap_in_default(ty);
    return;
  }
  if (ty.kind != NodeKind::TypeTraitObject) {
    bool inner = points_on(ty, behind_pointer);
    for (std::size_t i = 0; Node* c = inheriting(ty, i); ++i) write_lifetimes(*c, inner);
    return;
  }
  if (names_object_lifetime(ty)) return;
  ty = wrap_in_default(ty);
}

}  // namespace

bool has_inherited_object_lifetime(const Node& ty) { return inherits_elided(ty, false); }

Node with_object_lifetimes(const Node& ty) {
  Node out = ty;
  write_lifetimes(out, false);
  return out;
}

}  // namespace fastmoor::utils
