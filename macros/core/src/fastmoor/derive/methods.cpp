// The inherent impl carrying `project`, `project_ref` and `project_replace`.
#include "fastmoor/derive/methods.h"

#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/quote.h"

namespace fastmoor::derive {

using namespace syntax;

namespace {

// An enum whose projection type is not named has no `project` (or
// `project_ref`). In its place stands a method of that name whose impl
// requires a runtime trait that no type implements, so rustc rejects a call
// and names the trait, whose message says which argument to write. The impl
// can never apply, so rustc sees it disjoint from any impl the user writes:
// a `project` of the user's own stays legal and is the one a call finds. The
// projection lifetime in the bound keeps it from being trivially false.
TokenStream unnamed_method_hint(const Context& cx, const char* method, const char* trait, bool mut_receiver) {
  Node where = cx.projected.generics_where;
  TokenStream lifetime = to_tokens(cx.projected.lifetime);
  TokenStream trait_ident{make_ident(trait)};
  auto predicate = parse_where_predicate(FM_QUOTE("Self: _fastmoor::__private::#trait<#lifetime>", kCallSite,
                                                  {"trait", trait_ident}, {"lifetime", lifetime}));
  if (!predicate.ok()) internal_error("internal error: generated predicate does not parse");
  add_predicate(where, predicate.take());
  TokenStream method_ident{make_ident(method)};
  TokenStream receiver_ty = mut_receiver ? FM_QUOTE("&#lifetime mut Self", kCallSite, {"lifetime", lifetime})
                                         : FM_QUOTE("&#lifetime Self", kCallSite, {"lifetime", lifetime});
  return FM_QUOTE(
      "#[doc(hidden)]"
      "#[allow(dead_code)]"
      "impl #proj_impl_generics #orig_ident #ty_generics #where_clause {"
      "    #[allow(clippy::unused_self)]"
      "    #vis fn #method(self: _fastmoor::__private::Pin<#receiver_ty>) {}"
      "}",
      kCallSite, {"proj_impl_generics", impl_generics(cx.projected.generics)},
      {"orig_ident", TokenStream{cx.orig.name}}, {"ty_generics", type_generics(*cx.orig.generics)},
      {"where_clause", where_tokens(where)}, {"vis", to_tokens(cx.projected.visibility)}, {"method", method_ident},
      {"receiver_ty", receiver_ty});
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
  for (view::Field field : fields_of(*fields)) {
    append(out, to_tokens(*field.ty()));
    out.push_back(make_punct(',', Spacing::Alone));
  }
}

// `(field types,): _fastmoor::__private::FieldTypes`, a bound that always
// holds, for the methods' impl of an item with type or const parameters.
// A field type with an error in it (a misspelt type) then marks every call
// of a method as erroneous, and rustc keeps quiet where it would otherwise
// add "type annotations needed" for the item's parameters, which that field
// no longer constrains. The tuple admits an unsized last field.
TokenStream field_types_bound(const Context& cx) {
  view::Generics generics(*cx.orig.generics);
  if (generics.type_params().empty() && generics.const_params().empty()) return TokenStream{};
  TokenStream types;
  if (cx.type_kind == TypeKind::Struct) {
    append_field_types(types, view::ItemStruct(*cx.orig.item).fields().node());
  } else {
    for (view::Variant v : view::ItemEnum(*cx.orig.item).body().variants()) append_field_types(types, v.fields().node());
  }
  if (types.empty()) return TokenStream{};
  TokenStream tuple{make_group(Delimiter::Parenthesis, std::move(types))};
  return FM_QUOTE("#tuple: _fastmoor::__private::FieldTypes", kCallSite, {"tuple", std::move(tuple)});
}

}  // namespace

TokenStream make_proj_impl(const Context& cx, const TokenStream& proj_body, const TokenStream& proj_ref_body,
                           const TokenStream& proj_own_body) {
  TokenStream impl_gen = impl_generics(*cx.orig.generics);
  TokenStream ty_gen = type_generics(*cx.orig.generics);
  TokenStream where = where_tokens(*cx.orig.where_clause);
  TokenStream proj_ty_gen = type_generics(cx.projected.generics);
  TokenStream vis = to_tokens(cx.projected.visibility);
  TokenStream lifetime = to_tokens(cx.projected.lifetime);
  TokenStream orig_ident{cx.orig.name};
  TokenStream proj_ident{cx.projected.mut_name};
  TokenStream proj_ref_ident{cx.projected.ref_name};
  TokenStream proj_own_ident{cx.projected.own_name};
  TokenStream allow_dead_code = FM_QUOTE0("#[allow(dead_code)]", kCallSite);
  bool is_enum = cx.type_kind == TypeKind::Enum;

  TokenStream methods;
  if (!is_enum || cx.named_project) {
    FM_QUOTE_INTO(methods,
                  "#allow_dead_code"
                  "#[inline]"
                  "#vis fn project<#lifetime>("
                  "    self: _fastmoor::__private::Pin<&#lifetime mut Self>,"
                  ") -> #proj_ident #proj_ty_generics {"
                  "    unsafe { #proj_body }"
                  "}",
                  kCallSite, {"allow_dead_code", allow_dead_code}, {"vis", vis}, {"lifetime", lifetime},
                  {"proj_ident", proj_ident}, {"proj_ty_generics", proj_ty_gen}, {"proj_body", proj_body});
  }
  if (!is_enum || cx.named_project_ref) {
    FM_QUOTE_INTO(methods,
                  "#allow_dead_code"
                  "#[allow(clippy::missing_const_for_fn)]"
                  "#[inline]"
                  "#vis fn project_ref<#lifetime>("
                  "    self: _fastmoor::__private::Pin<&#lifetime Self>,"
                  ") -> #proj_ref_ident #proj_ty_generics {"
                  "    unsafe { #proj_ref_body }"
                  "}",
                  kCallSite, {"allow_dead_code", allow_dead_code}, {"vis", vis}, {"lifetime", lifetime},
                  {"proj_ref_ident", proj_ref_ident}, {"proj_ty_generics", proj_ty_gen},
                  {"proj_ref_body", proj_ref_body});
  }
  std::optional<SpanId> replace_span = cx.replace_arg.span();
  if (replace_span && (!is_enum || cx.replace_arg.ident())) {
    // The signature points at the `project_replace` argument, so errors in it
    // (an unsized field, say) are reported there; the body stays call-site.
    // Its locals, `self` and `__replacement` included, resolve at the mixed
    // site on both sides: the argument may come from another hygiene context
    // (a `macro_rules!` forwarding `$($args)*`) than the body, and a user field
    // named `__guard` must not be shadowed by the guard (or shadow it).
    // An item that may be unsized still gets the method, for its sized
    // instances: `project_replace` takes and returns values.
    TokenStream sized_only;
    if (relaxes_sized(impl_gen) || relaxes_sized(where))
      sized_only = FM_QUOTE0("where Self: _fastmoor::__private::Sized", *replace_span);
    append(methods, allow_dead_code);
    FM_QUOTE_INTO(methods,
                  "#[inline]"
                  "#vis fn project_replace("
                  "    $self: _fastmoor::__private::Pin<&mut Self>,"
                  "    $__replacement: Self,"
                  ") ->",
                  *replace_span, {"vis", vis});
    FM_QUOTE_INTO(methods,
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
                  kCallSite, {"proj_own_ident", proj_own_ident}, {"ty_generics", ty_gen},
                  {"sized_only", std::move(sized_only)}, {"proj_own_body", proj_own_body});
  }
  TokenStream methods_where = where;
  if (TokenStream bound = methods.empty() ? TokenStream{} : field_types_bound(cx); !bound.empty()) {
    Node with_bound = *cx.orig.where_clause;
    auto predicate = parse_where_predicate(bound);
    if (!predicate.ok()) internal_error("internal error: generated predicate does not parse");
    add_predicate(with_bound, predicate.take());
    methods_where = where_tokens(with_bound);
  }
  TokenStream out = FM_QUOTE("impl #impl_generics #orig_ident #ty_generics #where_clause { #methods }", kCallSite,
                             {"impl_generics", impl_gen}, {"orig_ident", orig_ident}, {"ty_generics", ty_gen},
                             {"where_clause", methods_where}, {"methods", std::move(methods)});
  if (is_enum && !cx.named_project) {
    append(out, unnamed_method_hint(cx, "project", "EnumProjectNeedsProjectArgument", true));
  }
  if (is_enum && !cx.named_project_ref) {
    append(out, unnamed_method_hint(cx, "project_ref", "EnumProjectRefNeedsProjectRefArgument", false));
  }
  cx.apply_fresh_names(out);
  return out;
}

}  // namespace fastmoor::derive
