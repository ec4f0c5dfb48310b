// The inherent impl carrying `project`, `project_ref` and `project_replace`.
#include "fastmoor/derive/methods.h"

#include "syntax/generics.h"
#include "syntax/quote.h"
#include "utils/slots.h"

namespace fastmoor::derive {

using namespace syntax;

namespace {

// The buffers of the methods' impls, made and freed together.
struct MethodPieces {
  TokenStream methods, name, scratch, where;
};

// An enum whose projection type is not named has no `project` (or
// `project_ref`). In its place stands a method of that name whose impl
// requires a runtime trait that no type implements, so rustc rejects a call
// and names the trait, whose message says which argument to write. The impl
// can never apply, so rustc sees it disjoint from any impl the user writes:
// a `project` of the user's own stays legal and is the one a call finds. The
// projection lifetime in the bound keeps it from being trivially false.
void unnamed_method_hint(const Context& cx, const char* method, const char* trait, bool mut_receiver,
                         TokenStream& out) {
  MethodPieces p;
  utils::push_ident(p.name, trait);
  FASTMOOR_CX_QUOTE(cx, p.scratch, "Self: _fastmoor::__private::#trait<#lifetime>", kCallSite, {"trait", p.name});
  where_with(cx.projected.generics_where, p.scratch, p.where);
  p.name.clear();
  utils::push_ident(p.name, method);
  p.scratch.clear();
  cx.quote(p.scratch, mut_receiver ? "&#lifetime mut Self" : "&#lifetime Self", kCallSite, nullptr, 0);
  FASTMOOR_CX_QUOTE(cx, out,
                 "#[doc(hidden)]"
                 "#[allow(dead_code)]"
                 "impl #proj_impl_generics #orig_ident #ty_generics #where_clause {"
                 "    #[allow(clippy::unused_self)]"
                 "    #vis fn #method(self: _fastmoor::__private::Pin<#receiver_ty>) {}"
                 "}",
                 kCallSite, {"where_clause", p.where}, {"method", p.name}, {"receiver_ty", p.scratch});
}

// Whether the item's generics relax `Sized` (`T: ?Sized`, inline or in the
// where clause), so that the item itself may be unsized.
bool relaxes_sized(const TokenStream& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].is_punct('?') && i + 1 < tokens.size() && tokens[i + 1].is_ident("Sized")) return true;
    if (tokens[i].is_group() && relaxes_sized(tokens[i].stream)) return true;
  }
  return false;
}

// The item's field types, every variant's for an enum, in order.
void append_field_types(TokenStream& out, const Node* fields) {
  if (!fields) return;
  for (const Node& field : fields->children) {
    if (field.kind != NodeKind::Field) continue;
    FieldParts parts;
    field_parts(field, parts);
    print(*parts.ty, out);
    out.push_back(make_punct(',', Spacing::Alone));
  }
}

// Whether the generics declare a type or const parameter.
bool has_type_or_const_param(const Node& generics) {
  for (const Node& n : generics.children)
    if (n.kind == NodeKind::TypeParam || n.kind == NodeKind::ConstParam) return true;
  return false;
}

// Appends the item's where clause plus `(field types,):
// _fastmoor::__private::FieldTypes`, a bound that always holds, to `out`
// for an item with type or const parameters. A field type with an error in
// it (a misspelt type) then marks every call of a method as erroneous, and
// rustc keeps quiet where it would otherwise add "type annotations needed"
// for the item's parameters, which that field no longer constrains. The
// tuple admits an unsized last field. False, with nothing appended, when the
// item needs no bound.
bool field_types_bound(const Context& cx, MethodPieces& p, TokenStream& out) {
  if (!has_type_or_const_param(*cx.orig.generics)) return false;
  p.scratch.clear();
  if (cx.type_kind == TypeKind::Struct) {
    append_field_types(p.scratch, field_list_of(*cx.orig.item));
  } else {
    for (const Node& v : cx.orig.item->child(NodeKind::EnumBody)->children)
      if (v.kind == NodeKind::Variant) append_field_types(p.scratch, field_list_of(v));
  }
  if (p.scratch.empty()) return false;
  p.name.clear();
  p.name.push_back(make_group(Delimiter::Parenthesis, FM_MOVE(p.scratch)));
  p.scratch.clear();
  FASTMOOR_QUOTE(p.scratch, "#tuple: _fastmoor::__private::FieldTypes", kCallSite, {"tuple", p.name});
  where_with(*cx.orig.where_clause, p.scratch, out);
  return true;
}

}  // namespace

void make_proj_impl(const Context& cx, const TokenStream& proj_body, const TokenStream& proj_ref_body,
                    const TokenStream& proj_own_body, TokenStream& out) {
  std::size_t from = out.size();
  MethodPieces p;
  TokenStream& methods = p.methods;
  p.name.emplace_back();
  bool is_enum = cx.type_kind == TypeKind::Enum;

  // `project` and `project_ref`, for a struct and for an enum whose projection type is named.
  static const char* const kMethodTemplates[] = {
      "#[allow(dead_code)]"
      "#[inline]"
      "#vis fn project<#lifetime>("
      "    self: _fastmoor::__private::Pin<&#lifetime mut Self>,"
      ") -> #proj_ident #proj_ty_generics {"
      "    unsafe { #proj_body }"
      "}",
      "#[allow(dead_code)]"
      "#[allow(clippy::missing_const_for_fn)]"
      "#[inline]"
      "#vis fn project_ref<#lifetime>("
      "    self: _fastmoor::__private::Pin<&#lifetime Self>,"
      ") -> #proj_ident #proj_ty_generics {"
      "    unsafe { #proj_body }"
      "}",
  };
  const bool named[] = {cx.named_project, cx.named_project_ref};
  const TokenTree* proj_names[] = {&cx.projected.mut_name, &cx.projected.ref_name};
  const TokenStream* bodies[] = {&proj_body, &proj_ref_body};
  for (int k = 0; k < 2; ++k) {
    if (is_enum && !named[k]) continue;
    p.name[0] = *proj_names[k];
    const utils::Slot slots[] = {{"proj_ident", p.name}, {"proj_body", *bodies[k]}};
    cx.quote(methods, kMethodTemplates[k], kCallSite, slots, 2);
  }
  if (cx.replace_arg.span() && (!is_enum || cx.replace_arg.ident())) {
    // The signature points at the `project_replace` argument, so errors in it
    // (an unsized field, say) are reported there; the body stays call-site.
    // Its locals, `self` and `__replacement` included, resolve at the mixed
    // site on both sides: the argument may come from another hygiene context
    // (a `macro_rules!` forwarding `$($args)*`) than the body, and a user field
    // named `__guard` must not be shadowed by the guard (or shadow it).
    // An item that may be unsized still gets the method, for its sized
    // instances: `project_replace` takes and returns values.
    SpanId replace_span = cx.replace_arg.span_id();
    TokenStream& sized_only = p.scratch;
    if (relaxes_sized(cx.impl_gen) || relaxes_sized(cx.item_where))
      FASTMOOR_QUOTE0(sized_only, "where Self: _fastmoor::__private::Sized", replace_span);
    FASTMOOR_QUOTE0(methods, "#[allow(dead_code)]", kCallSite);
    FASTMOOR_CX_QUOTE0(cx, methods,
                   "#[inline]"
                   "#vis fn project_replace("
                   "    $self: _fastmoor::__private::Pin<&mut Self>,"
                   "    $__replacement: Self,"
                   ") ->",
                   replace_span);
    p.name[0] = cx.projected.own_name;
    FASTMOOR_CX_QUOTE(cx, methods,
                   "#proj_own_ident #ty_generics #sized_only {"
                   "    unsafe {"
                   "        let $__self_ptr: *mut Self = $self.get_unchecked_mut();"
                   "        let $__guard = _fastmoor::__private::UnsafeOverwriteGuard::new("
                   "            $__self_ptr,"
                   "            $__replacement,"
                   "        );"
                   "        #proj_own_body"
                   "    }"
                   "}",
                   kCallSite, {"proj_own_ident", p.name}, {"sized_only", sized_only},
                   {"proj_own_body", proj_own_body});
  }
  bool bounded = !methods.empty() && field_types_bound(cx, p, p.where);
  FASTMOOR_CX_QUOTE(cx, out, "impl #impl_generics #orig_ident #ty_generics #where_clause { #methods }", kCallSite,
                    {"where_clause", bounded ? p.where : cx.item_where}, {"methods", methods, &methods});
  if (is_enum) {
    static const char* const kHints[2][2] = {{"project", "EnumProjectNeedsProjectArgument"},
                                             {"project_ref", "EnumProjectRefNeedsProjectRefArgument"}};
    for (int k = 0; k < 2; ++k)
      if (!named[k]) unnamed_method_hint(cx, kHints[k][0], kHints[k][1], k == 0, out);
  }
  cx.apply_fresh_names(out, from);
}

}  // namespace fastmoor::derive
