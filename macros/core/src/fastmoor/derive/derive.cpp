// Driver of the hidden derive: parse, replace `Self`, build the context, let the
// struct or enum generator fill the collector, assemble the output frame.
#include "fastmoor/derive/derive.h"

#include "fastmoor/derive/context.h"
#include "fastmoor/derive/generate.h"
#include "fastmoor/fastmoor.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "utils/replace_receiver.h"

namespace fastmoor {

using namespace syntax;
using derive::Context;
using derive::GenerateTokens;
using derive::TypeKind;

Result<TokenStream> parse_derive(TokenStream input) {
  FM_TRY(Node item, parse_derive_input(input));
  return derive_item(item);
}

Result<TokenStream> derive_item(Node& item) {
  GenerateTokens gen;

  // Replace `Self` in generics and data by the item's own type.
  Node self_ty = derive::item_self_type(item);
  utils::replace_self_in_derive_input(item, self_ty);

  if (item.kind == NodeKind::ItemUnion) {
    return error_spanning(item.first_span(), item.last_span(),
                          Diag::OnlyStructsOrEnums);
  }
  TypeKind kind = item.kind == NodeKind::ItemStruct ? TypeKind::Struct : TypeKind::Enum;
  FM_TRY(Context cx, Context::create(item, kind));
  if (kind == TypeKind::Struct) {
    FM_CHECK(derive::parse_struct(cx, gen));
  } else {
    FM_CHECK(derive::parse_enum(cx, gen));
  }
  return std::move(gen).into_tokens(cx);
}

namespace derive {

void GenerateTokens::extend(bool outer, TokenStream tokens) {
  append(outer ? outer_tokens : scoped_tokens, std::move(tokens));
}

TokenStream GenerateTokens::into_tokens(const Context& cx) && {
  TokenStream unpin_impl = make_unpin_impl(cx);
  TokenStream drop_impl = make_drop_impl(cx);
  TokenStream lints = global_allowed_lints();
  cx.apply_fresh_names(unpin_impl);
  cx.apply_fresh_names(drop_impl);
  TokenStream alias{make_ident(cx.crate_alias)};
  TokenStream out = std::move(outer_tokens);
  FM_QUOTE_INTO(out,
                "#global_allowed_lints"
                "#[allow(unused_qualifications)]"
                "#[allow(clippy::semicolon_if_nothing_returned)]"
                "#[allow(clippy::use_self)]"
                "#[allow(clippy::used_underscore_binding)]"
                "#user_name_lints "
                "const _: () = {"
                "    #[allow(unused_extern_crates)]"
                "    extern crate fastmoor as #alias;"
                "    #scoped_tokens"
                "    #unpin_impl"
                "    #drop_impl"
                "};",
                kCallSite, {"global_allowed_lints", std::move(lints)}, {"user_name_lints", user_name_lints()},
                {"alias", alias},
                {"scoped_tokens", std::move(scoped_tokens)},
                {"unpin_impl", std::move(unpin_impl)}, {"drop_impl", std::move(drop_impl)});
  return out;
}

// Generated pieces repeat the user's names with the user's spans: helper types
// named after the item (`__timer_state` for `struct timer_state`), field names
// in projection types and bindings, variant names in projection enums. A
// naming lint that the user allowed on the item would fire there again, at
// the user's name or at `#[fastmoor]` (clippy's `struct_field_names` on a
// projection struct), where no `allow` of theirs reaches.
TokenStream user_name_lints() {
  return FM_QUOTE0("#[allow(non_camel_case_types)] #[allow(non_snake_case)] #[allow(clippy::struct_field_names)]",
                   kCallSite);
}

TokenStream global_allowed_lints() {
  return FM_QUOTE0(
      "#[allow(box_pointers)]"
      "#[allow(deprecated)]"
      "#[allow(explicit_outlives_requirements)]"
      "#[allow(single_use_lifetimes)]"
      "#[allow(unreachable_pub)]"
      "#[allow(unused_tuple_struct_fields)]"
      "#[allow(clippy::unknown_clippy_lints)]"
      "#[allow(clippy::pattern_type_mismatch)]"
      "#[allow(clippy::redundant_pub_crate)]"
      "#[allow(clippy::type_repetition_in_bounds)]",
      kCallSite);
}

ProjLints proj_allowed_lints(const Context& cx) {
  // Only named projection types carry the global list, and the naming lints
  // that the block carries. They stand at the user's level and copy
  // documented fields and unit variants, with the user's spans, without their
  // docs, so clippy's restriction lint on missing docs would report the
  // user's own documented fields.
  bool any_named = cx.named_project || cx.named_project_ref || cx.replace_arg.ident();
  TokenStream global = any_named ? global_allowed_lints() : TokenStream{};
  if (any_named) {
    append(global, user_name_lints());
    append(global, FM_QUOTE0("#[allow(clippy::missing_docs_in_private_items)]", kCallSite));
  }
  TokenStream none;
  TokenStream enum_lints;
  if (cx.type_kind == TypeKind::Enum)
    enum_lints = FM_QUOTE0("#[allow(variant_size_differences)] #[allow(clippy::large_enum_variant)]", kCallSite);
  ProjLints l;
  l.mut_attrs = FM_QUOTE("#mut_global #[allow(dead_code)] #[allow(clippy::mut_mut)]", kCallSite,
                         {"mut_global", cx.named_project ? global : none});
  l.ref_attrs = FM_QUOTE("#ref_global #[allow(dead_code)] #[allow(clippy::ref_option_ref)]", kCallSite,
                         {"ref_global", cx.named_project_ref ? global : none});
  l.own_attrs = FM_QUOTE("#own_global #[allow(dead_code)] #enum_lints", kCallSite,
                         {"own_global", cx.replace_arg.ident() ? global : none}, {"enum_lints", enum_lints});
  return l;
}

}  // namespace derive
}  // namespace fastmoor
