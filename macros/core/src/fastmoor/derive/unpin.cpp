// The `Unpin` implementation: conditional on the pinned fields, through the
// user's `UnsafeUnpin`, or never.
#include "fastmoor/derive/generate.h"
#include "syntax/generics.h"
#include "syntax/quote.h"
#include "utils/slots.h"

namespace fastmoor::derive {

using namespace syntax;

namespace {

// The buffers of one `Unpin` implementation, made and freed together.
struct UnpinPieces {
  // `scratch` is refilled for several purposes, so it has to be cleared before each new use, or
  // the earlier tokens would be printed again.
  TokenStream struct_name, fields, lifetime_fields, type_params, name, scratch, vis, proj_generics, where;
};

// Emits a helper struct holding the pinned field types and makes the item `Unpin` where that
// struct is. As `Unpin` is an auto trait, rustc then checks each pinned field itself. For `S<'a,
// T>` with a pinned `f: T` and a plain `n: u8`, the helper has an entry of type `&'a ()` and one
// of type `T`, and nothing for `n`.
void conditional(const Context& cx, TokenStream& out) {
  UnpinPieces p;
  p.struct_name.push_back(cx.unpin_struct_name);
  // The stream holds one token that is overwritten through p.name[0] for each entry, so it must
  // exist before the first loop.
  p.name.emplace_back();
  for (std::size_t i = 0; i < cx.pinned_field_types.size(); ++i) {
    utils::numbered_ident(p.name[0], "__field", i);
    p.scratch.clear();
    print(*cx.pinned_field_types[i], p.scratch);
    FASTMOOR_QUOTE(p.fields, "#field_ident: #ty,", kCallSite, {"field_ident", p.name}, {"ty", p.scratch});
  }
  // Rustc rejects a struct with an unused lifetime parameter, so each lifetime gets a `&'a ()`
  // field, which is `Unpin` and adds no condition. The counter advances on lifetimes only, apart
  // from the numbering of the pinned fields.
  std::size_t lifetimes = 0;
  for (const Node& param : cx.orig.generics->children) {
    if (param.kind == NodeKind::LifetimeParam) {
      utils::numbered_ident(p.name[0], "__lifetime", lifetimes++);
      p.scratch.clear();
      print(*param.child(NodeKind::Lifetime), p.scratch);
      FASTMOOR_QUOTE(p.lifetime_fields, "#field_ident: &#param_lifetime (),", kCallSite, {"field_ident", p.name},
                     {"param_lifetime", p.scratch});
    } else if (param.kind == NodeKind::TypeParam) {
      // Commas go between entries with none at the end, so one type parameter gives a
      // parenthesised type and two give a tuple. Const parameters need no entry, since rustc
      // accepts them unused.
      if (!p.type_params.empty()) p.type_params.push_back(make_punct(',', Spacing::Alone));
      p.name[0] = param.first_ident()->token;
      FASTMOOR_QUOTE(p.type_params, "_fastmoor::__private::PhantomData<#ident>", kCallSite, {"ident", p.name});
    }
  }

  // This bound goes only on the two impls. The struct keeps a where clause without it, as its
  // definition should not depend on its own `Unpin`.
  p.scratch.clear();
  FASTMOOR_CX_QUOTE(cx, p.scratch, "#struct_ident #proj_ty_generics: _fastmoor::__private::Unpin", kCallSite,
                    {"struct_ident", p.struct_name});
  where_with(*cx.orig.where_clause, p.scratch, p.where);
  print(*cx.orig.visibility, p.vis);
  if (has_params(cx.projected.generics)) print(cx.projected.generics, p.proj_generics);

  // The lifetime entries come before the pinned fields so that an unsized
  // pinned tail stays the struct's last field.
  FASTMOOR_CX_QUOTE(cx, out,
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
                 kCallSite, {"vis", p.vis, &p.vis}, {"struct_ident", p.struct_name},
                 {"proj_generics", p.proj_generics, &p.proj_generics}, {"type_params", p.type_params, &p.type_params},
                 {"fields", p.fields, &p.fields}, {"lifetime_fields", p.lifetime_fields, &p.lifetime_fields},
                 {"full_where_clause", p.where});
}

// The impls of `UnsafeUnpin` and `!Unpin`: `impl Unpin` (and, for `!Unpin`,
// `unsafe impl UnsafeUnpin`) under the projection where clause plus a
// predicate that holds as the mode says.
void predicated_impls(const Context& cx, bool not_unpin, TokenStream& out) {
  // The impls carry the span of the mode, so rustc's errors about them point there.
  SpanId s = cx.unpin_mode.span;
  UnpinPieces p;
  // Through `UnsafeUnpinFor` rather than `UnsafeUnpin` itself, so that a
  // missing `unsafe impl` is reported with the runtime's message naming it.
  static const char* const kPredicates[] = {
      "_fastmoor::__private::Wrapper<#lifetime, Self>: _fastmoor::__private::UnsafeUnpinFor<Self>",
      "_fastmoor::__private::Wrapper<#lifetime, _fastmoor::__private::PhantomPinned>:"
      " _fastmoor::__private::Unpin",
  };
  // The bool indexes both tables: false picks the `UnsafeUnpinFor` predicate and a lone `Unpin`
  // impl, leaving `UnsafeUnpin` to the user; true picks the `PhantomPinned` predicate and emits
  // both impls.
  cx.quote(p.scratch, kPredicates[not_unpin], not_unpin ? kCallSite : s, nullptr, 0);
  where_with(cx.projected.generics_where, p.scratch, p.where);
  // The keyword reaches the template through a slot. In the other mode the stream stays empty, and
  // that template has no such slot.
  if (not_unpin) utils::push_ident(p.name, "unsafe");
  static const char* const kImpls[] = {
      "impl #proj_impl_generics _fastmoor::__private::Unpin for #orig_ident #ty_generics "
      "#proj_where_clause {}",
      "#[doc(hidden)]"
      "#[diagnostic::do_not_recommend]"
      "impl #proj_impl_generics _fastmoor::__private::Unpin for #orig_ident #ty_generics #proj_where_clause {"
      "}"
      "#[doc(hidden)]"
      "#unsafe_kw impl #proj_impl_generics _fastmoor::UnsafeUnpin for #orig_ident #ty_generics #proj_where_clause {"
      "}",
  };
  const utils::Slot slots[] = {{"proj_where_clause", p.where}, {"unsafe_kw", p.name}};
  cx.quote(out, kImpls[not_unpin], s, slots, 2);
}

}  // namespace

// Must run after the fields were visited: in the conditional mode an unfilled
// cx.pinned_field_types would yield a helper struct without pinned entries, and the item would be
// `Unpin` whatever it pins. The list holds pointers to type nodes, so the parsed item must still
// be alive.
void make_unpin_impl(const Context& cx, TokenStream& out) {
  switch (cx.unpin_mode.kind) {
    case UnpinMode::Kind::Conditional:
      return conditional(cx, out);
    case UnpinMode::Kind::ViaUnsafeUnpin:
      return predicated_impls(cx, false, out);
    case UnpinMode::Kind::NotUnpin:
      return predicated_impls(cx, true, out);
  }
  unreachable();
}

}  // namespace fastmoor::derive
