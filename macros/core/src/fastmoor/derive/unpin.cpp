// The `Unpin` implementation: conditional on the pinned fields, through the
// user's `UnsafeUnpin`, or never.
#include <string>

#include "fastmoor/derive/generate.h"
#include "syntax/generics.h"
#include "syntax/quote.h"

namespace fastmoor::derive {

using namespace syntax;

namespace {

void conditional(const Context& cx, TokenStream& out) {
  TokenStream struct_name{cx.unpin_struct_name};

  TokenStream fields;
  TokenStream name(1);
  TokenStream scratch;
  for (std::size_t i = 0; i < cx.pinned_field_types.size(); ++i) {
    name[0] = make_ident("__field" + std::to_string(i));
    scratch.clear();
    print(*cx.pinned_field_types[i], scratch);
    FM_QUOTE_INTO(fields, "#field_ident: #ty,", kCallSite, {"field_ident", name}, {"ty", scratch});
  }
  TokenStream lifetime_fields;
  TokenStream type_params;
  std::size_t lifetimes = 0;
  for (const Node& param : cx.orig.generics->children) {
    if (param.kind == NodeKind::LifetimeParam) {
      name[0] = make_ident("__lifetime" + std::to_string(lifetimes++));
      scratch.clear();
      print(*param.child(NodeKind::Lifetime), scratch);
      FM_QUOTE_INTO(lifetime_fields, "#field_ident: &#param_lifetime (),", kCallSite, {"field_ident", name},
                    {"param_lifetime", scratch});
    } else if (param.kind == NodeKind::TypeParam) {
      if (!type_params.empty()) type_params.push_back(make_punct(',', Spacing::Alone));
      name[0] = param.first_ident()->token;
      FM_QUOTE_INTO(type_params, "_fastmoor::__private::PhantomData<#ident>", kCallSite, {"ident", name});
    }
  }

  Node full_where = *cx.orig.where_clause;
  scratch.clear();
  FM_QUOTE_INTO(scratch, "#struct_ident #proj_ty_generics: _fastmoor::__private::Unpin", kCallSite,
                {"struct_ident", struct_name}, {"proj_ty_generics", cx.proj_ty_gen});
  add_generated_predicate(full_where, scratch);

  // The lifetime entries come before the pinned fields so that an unsized
  // pinned tail stays the struct's last field.
  FM_QUOTE_INTO(out,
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
                kCallSite, {"vis", to_tokens(*cx.orig.visibility)}, {"struct_ident", struct_name},
                {"proj_generics", decl_generics(cx.projected.generics)}, {"where_clause", cx.item_where},
                {"lifetime", cx.lifetime_tokens}, {"type_params", type_params}, {"fields", fields},
                {"lifetime_fields", lifetime_fields}, {"proj_impl_generics", cx.proj_impl_gen},
                {"orig_ident", cx.orig_ident}, {"ty_generics", cx.ty_gen},
                {"full_where_clause", where_tokens(full_where)});
}

void via_unsafe_unpin(const Context& cx, SpanId s, TokenStream& out) {
  Node where = cx.projected.generics_where;
  // Through `UnsafeUnpinFor` rather than `UnsafeUnpin` itself, so that a
  // missing `unsafe impl` is reported with the runtime's message naming it.
  TokenStream predicate;
  FM_QUOTE_INTO(predicate, "_fastmoor::__private::Wrapper<#lifetime, Self>: _fastmoor::__private::UnsafeUnpinFor<Self>",
                s, {"lifetime", cx.lifetime_tokens});
  add_generated_predicate(where, predicate);
  FM_QUOTE_INTO(out,
                "impl #proj_impl_generics _fastmoor::__private::Unpin for #orig_ident #ty_generics #proj_where_clause {}",
                s, {"proj_impl_generics", cx.proj_impl_gen}, {"orig_ident", cx.orig_ident},
                {"ty_generics", cx.ty_gen}, {"proj_where_clause", where_tokens(where)});
}

void not_unpin(const Context& cx, SpanId s, TokenStream& out) {
  Node where = cx.projected.generics_where;
  TokenStream predicate;
  FM_QUOTE_INTO(predicate,
                "_fastmoor::__private::Wrapper<#lifetime, _fastmoor::__private::PhantomPinned>:"
                " _fastmoor::__private::Unpin",
                kCallSite, {"lifetime", cx.lifetime_tokens});
  add_generated_predicate(where, predicate);
  TokenStream unsafe_kw{make_ident("unsafe", kCallSite)};
  FM_QUOTE_INTO(out,
                "#[doc(hidden)]"
                "#[diagnostic::do_not_recommend]"
                "impl #proj_impl_generics _fastmoor::__private::Unpin for #orig_ident #ty_generics #proj_where_clause {"
                "}"
                "#[doc(hidden)]"
                "#unsafe_kw impl #proj_impl_generics _fastmoor::UnsafeUnpin for #orig_ident #ty_generics #proj_where_clause {"
                "}",
                s, {"proj_impl_generics", cx.proj_impl_gen}, {"orig_ident", cx.orig_ident},
                {"ty_generics", cx.ty_gen}, {"proj_where_clause", where_tokens(where)}, {"unsafe_kw", unsafe_kw});
}

}  // namespace

void make_unpin_impl(const Context& cx, TokenStream& out) {
  switch (cx.unpin_mode.kind) {
    case UnpinMode::Kind::Conditional:
      return conditional(cx, out);
    case UnpinMode::Kind::ViaUnsafeUnpin:
      return via_unsafe_unpin(cx, cx.unpin_mode.span, out);
    case UnpinMode::Kind::NotUnpin:
      return not_unpin(cx, cx.unpin_mode.span, out);
  }
  unreachable();
}

}  // namespace fastmoor::derive
