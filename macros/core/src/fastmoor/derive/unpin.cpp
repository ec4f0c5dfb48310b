// The `Unpin` implementation: conditional on the pinned fields, through the
// user's `UnsafeUnpin`, or never.
#include <string>

#include "fastmoor/derive/generate.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "syntax/views.h"

namespace fastmoor::derive {

using namespace syntax;
namespace view = syntax::view;

namespace {

Node parse_predicate(const TokenStream& tokens) {
  auto parsed = parse_where_predicate(tokens);
  if (!parsed.ok()) internal_error("internal error: generated predicate does not parse");
  return parsed.take();
}

TokenStream conditional(const Context& cx) {
  Node full_where = *cx.orig.where_clause;
  const TokenTree& struct_ident = cx.unpin_struct_name;
  TokenStream struct_name{struct_ident};

  TokenStream fields;
  for (std::size_t i = 0; i < cx.pinned_field_types.size(); ++i) {
    TokenStream name{make_ident("__field" + std::to_string(i))};
    TokenStream ty = to_tokens(*cx.pinned_field_types[i]);
    FM_QUOTE_INTO(fields, "#field_ident: #ty,", kCallSite, {"field_ident", name}, {"ty", ty});
  }
  TokenStream lifetime_fields;
  TokenStream type_params;
  std::size_t lifetimes = 0;
  view::Generics generics(*cx.orig.generics);
  for (view::LifetimeParam param : generics.lifetime_params()) {
    TokenStream name{make_ident("__lifetime" + std::to_string(lifetimes++))};
    TokenStream lt = to_tokens(*param.lifetime());
    FM_QUOTE_INTO(lifetime_fields, "#field_ident: &#param_lifetime (),", kCallSite, {"field_ident", name},
                  {"param_lifetime", lt});
  }
  for (view::TypeParam param : generics.type_params()) {
    if (!type_params.empty()) type_params.push_back(make_punct(',', Spacing::Alone));
    TokenStream ident{param.name()->token};
    FM_QUOTE_INTO(type_params, "_fastmoor::__private::PhantomData<#ident>", kCallSite, {"ident", ident});
  }

  TokenStream proj_ty_gen = type_generics(cx.projected.generics);
  add_predicate(full_where,
                parse_predicate(FM_QUOTE("#struct_ident #proj_ty_generics: _fastmoor::__private::Unpin", kCallSite,
                                         {"struct_ident", struct_name}, {"proj_ty_generics", proj_ty_gen})));

  TokenStream vis = to_tokens(*cx.orig.visibility);
  TokenStream proj_gen = decl_generics(cx.projected.generics);
  TokenStream where = where_tokens(*cx.orig.where_clause);
  TokenStream full = where_tokens(full_where);
  TokenStream lifetime = to_tokens(cx.projected.lifetime);
  TokenStream impl_gen = impl_generics(cx.projected.generics);
  TokenStream orig_ident{cx.orig.name};
  TokenStream ty_gen = type_generics(*cx.orig.generics);
  // The lifetime entries come before the pinned fields so that an unsized
  // pinned tail stays the struct's last field.
  return FM_QUOTE(
      "#[allow(missing_debug_implementations)]"
      "#vis struct #struct_ident #proj_generics #where_clause {"
      "    __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<"
      "        #lifetime, (#type_params)"
      "    >,"
      "    #lifetime_fields"
      "    #fields"
      "}"
      "#[diagnostic::do_not_recommend]"
      "impl #proj_impl_generics _fastmoor::__private::Unpin for #orig_ident #ty_generics #full_where_clause {"
      "}"
      "#[doc(hidden)]"
      "unsafe impl #proj_impl_generics _fastmoor::UnsafeUnpin for #orig_ident #ty_generics #full_where_clause {"
      "}",
      kCallSite, {"vis", vis}, {"struct_ident", struct_name}, {"proj_generics", proj_gen}, {"where_clause", where},
      {"lifetime", lifetime}, {"type_params", std::move(type_params)}, {"fields", std::move(fields)},
      {"lifetime_fields", std::move(lifetime_fields)}, {"proj_impl_generics", impl_gen}, {"orig_ident", orig_ident},
      {"ty_generics", ty_gen}, {"full_where_clause", full});
}

TokenStream via_unsafe_unpin(const Context& cx, SpanId s) {
  Node where = cx.projected.generics_where;
  TokenStream lifetime = to_tokens(cx.projected.lifetime);
  // Through `UnsafeUnpinFor` rather than `UnsafeUnpin` itself, so that a
  // missing `unsafe impl` is reported with the runtime's message naming it.
  add_predicate(where, parse_predicate(FM_QUOTE(
                           "_fastmoor::__private::Wrapper<#lifetime, Self>: _fastmoor::__private::UnsafeUnpinFor<Self>",
                           s, {"lifetime", lifetime})));
  TokenStream impl_gen = impl_generics(cx.projected.generics);
  TokenStream orig_ident{cx.orig.name};
  TokenStream ty_gen = type_generics(*cx.orig.generics);
  TokenStream proj_where = where_tokens(where);
  return FM_QUOTE(
      "impl #proj_impl_generics _fastmoor::__private::Unpin for #orig_ident #ty_generics #proj_where_clause {}", s,
      {"proj_impl_generics", impl_gen}, {"orig_ident", orig_ident}, {"ty_generics", ty_gen},
      {"proj_where_clause", proj_where});
}

TokenStream not_unpin(const Context& cx, SpanId s) {
  Node where = cx.projected.generics_where;
  TokenStream lifetime = to_tokens(cx.projected.lifetime);
  add_predicate(
      where, parse_predicate(FM_QUOTE("_fastmoor::__private::Wrapper<#lifetime, _fastmoor::__private::PhantomPinned>:"
                                      " _fastmoor::__private::Unpin",
                                      kCallSite, {"lifetime", lifetime})));
  TokenStream impl_gen = impl_generics(cx.projected.generics);
  TokenStream orig_ident{cx.orig.name};
  TokenStream ty_gen = type_generics(*cx.orig.generics);
  TokenStream proj_where = where_tokens(where);
  TokenStream unsafe_kw{make_ident("unsafe", kCallSite)};
  return FM_QUOTE(
      "#[doc(hidden)]"
      "#[diagnostic::do_not_recommend]"
      "impl #proj_impl_generics _fastmoor::__private::Unpin for #orig_ident #ty_generics #proj_where_clause {"
      "}"
      "#[doc(hidden)]"
      "#unsafe_kw impl #proj_impl_generics _fastmoor::UnsafeUnpin for #orig_ident #ty_generics #proj_where_clause {"
      "}",
      s, {"proj_impl_generics", impl_gen}, {"orig_ident", orig_ident}, {"ty_generics", ty_gen},
      {"proj_where_clause", proj_where}, {"unsafe_kw", unsafe_kw});
}

}  // namespace

TokenStream make_unpin_impl(const Context& cx) {
  switch (cx.unpin_mode.kind) {
    case UnpinMode::Kind::Conditional:
      return conditional(cx);
    case UnpinMode::Kind::ViaUnsafeUnpin:
      return via_unsafe_unpin(cx, cx.unpin_mode.span);
    case UnpinMode::Kind::NotUnpin:
      return not_unpin(cx, cx.unpin_mode.span);
  }
  unreachable();
}

}  // namespace fastmoor::derive
