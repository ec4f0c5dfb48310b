#include "fastmoor/derive/fields.h"

#include "syntax/quote.h"
#include "utils/attrs.h"
#include "utils/object_lifetime.h"

namespace fastmoor::derive {

using namespace syntax;

void ProjectedFields::clear() {
  pattern.clear();
  projection_body.clear();
  replace_body.clear();
  mut_fields.clear();
  ref_fields.clear();
  owned_fields.clear();
}

namespace {

// The five pieces one field adds to: the mutable, shared and owned projection
// types' declarations, the projection's initialisers and the owned value's;
// for an unpinned field (first) and a pinned one. `head` is the field's
// `vis name:`, `named` its `name:`, `referent` the type a projection
// reference points to.
constexpr std::size_t kPieces = 5;
const char* const kFieldTemplates[2][kPieces] = {
    {
        "#head &#lifetime mut (#referent),",
        "#head &#lifetime (#referent),",
        "#head #ty,",
        "#binding,",
        "#named _fastmoor::__private::ptr::read(#binding),",
    },
    {
        "#head ::fastmoor::__private::Pin<&#lifetime mut (#referent)>,",
        "#head ::fastmoor::__private::Pin<&#lifetime (#referent)>,",
        "#head ::fastmoor::__private::PhantomData<#ty>,",
        "#named _fastmoor::__private::Pin::new_unchecked(#binding),",
        "#named _fastmoor::__private::PhantomData,",
    },
};

// Moves `tokens` into a group of `d` appended to `out`.
void surround_into(TokenStream& out, Delimiter d, TokenStream& tokens) {
  out.push_back(make_group(d, FM_MOVE(tokens)));
  tokens.clear();
}

// The buffers of one field list, made and freed together: the contents of
// the six groups, and per field its binding, its `vis name:` head, its
// `name:` and its type (as declared, and as the referent of a projection
// reference).
struct FieldBuffers {
  TokenStream pattern, body, mut_fields, ref_fields, owned_fields, owned_value, owned_group;
  TokenStream pinned_bindings, binding, head, named, ty, ref_ty;
};

}  // namespace

bool visit_fields(Context& cx, const TokenTree* variant, const Node& fields, ProjectedFields& out, SyntaxError& err) {
  out.clear();
  Delimiter delimiter = fields.kind == NodeKind::FieldsNamed ? Delimiter::Brace : Delimiter::Parenthesis;
  const TokenStream& lifetime = cx.lifetime_tokens;
  FieldBuffers b;
  TokenStream &pattern = b.pattern, &body = b.body, &mut_fields = b.mut_fields, &ref_fields = b.ref_fields,
              &owned_fields = b.owned_fields, &owned_value = b.owned_value, &pinned_bindings = b.pinned_bindings,
              &binding = b.binding, &head = b.head, &named = b.named, &ty = b.ty, &ref_ty = b.ref_ty;

  std::size_t index = 0;
  for (const Node& field : fields.children) {
    if (field.kind != NodeKind::Field) continue;
    std::size_t i = index++;
    FieldParts parts;
    field_parts(field, parts);
    binding.clear();
    binding.emplace_back();
    if (parts.name)
      binding[0] = parts.name->token;
    else
      utils::numbered_ident(binding[0], "_", i);
    FASTMOOR_QUOTE(pattern, "#binding,", kCallSite, {"binding", binding});

    bool pinned = false;
    if (!utils::SliceExt::has_exact(field, "pin", pinned, err)) return false;

    named.clear();
    if (parts.name) {
      named.push_back(parts.name->token);
      named.push_back(parts.colon->token);
    }
    head.clear();
    print(*parts.vis, head);
    append(head, named);
    const Node& type = *parts.ty;
    ty.clear();
    print(type, ty);
    // Behind `&'pin (..)` an elided trait-object lifetime would default to
    // `'pin`: the referent type writes the field's own default out.
    ref_ty.clear();
    if (utils::has_inherited_object_lifetime(type)) print(utils::with_object_lifetimes(type), ref_ty);
    const TokenStream& referent = ref_ty.empty() ? ty : ref_ty;
    const utils::Slot slots[] = {{"head", head}, {"named", named}, {"lifetime", lifetime},
                                 {"referent", referent}, {"ty", ty},       {"binding", binding}};
    TokenStream* pieces[kPieces] = {&mut_fields, &ref_fields, &owned_fields, &body, &owned_value};
    for (std::size_t k = 0; k < kPieces; ++k)
      utils::quote_slots(*pieces[k], kFieldTemplates[pinned][k], kCallSite, slots, sizeof slots / sizeof slots[0]);
    if (pinned) {
      cx.pinned_field_types.push_back(&type);
      pinned_bindings.push_back(binding[0]);
    }
  }

  surround_into(out.pattern, delimiter, pattern);
  surround_into(out.projection_body, delimiter, body);
  surround_into(out.mut_fields, delimiter, mut_fields);
  surround_into(out.ref_fields, delimiter, ref_fields);
  surround_into(out.owned_fields, delimiter, owned_fields);
  surround_into(b.owned_group, delimiter, owned_value);
  proj_own_body(cx, variant, &b.owned_group, pinned_bindings, out.replace_body);
  return true;
}

void proj_own_body(const Context& cx, const TokenTree* variant, const TokenStream* owned_value,
                   const TokenStream& pinned_bindings, TokenStream& out) {
  struct {
    TokenStream own_path, guards, binding, empty;
  } p;
  p.own_path.push_back(cx.projected.own_name);
  if (variant) {
    p.own_path.push_back(make_punct(':', Spacing::Joint));
    p.own_path.push_back(make_punct(':', Spacing::Alone));
    p.own_path.push_back(*variant);
  }
  p.binding.emplace_back();
  for (std::size_t i = pinned_bindings.size(); i-- > 0;) {
    p.binding[0] = pinned_bindings[i];
    FASTMOOR_QUOTE(p.guards, "let $__guard = _fastmoor::__private::UnsafeDropInPlaceGuard::new(#pinned_binding);",
                   kCallSite, {"pinned_binding", p.binding});
  }
  FASTMOOR_QUOTE(out, "let $__result = #own_path #owned_value; { #guards } $__result", kCallSite,
                 {"own_path", p.own_path}, {"owned_value", owned_value ? *owned_value : p.empty},
                 {"guards", p.guards, &p.guards});
}

}  // namespace fastmoor::derive
