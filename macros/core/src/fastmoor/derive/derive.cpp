// Driver of the hidden derive: parse, replace `Self`, build the context, let the
// struct or enum generator fill the collector, assemble the output frame.
#include "fastmoor/derive/derive.h"

#include "fastmoor/derive/context.h"
#include "fastmoor/derive/generate.h"
#include "fastmoor/fastmoor.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "utils/helpers.h"
#include "utils/replace_receiver.h"

// The ten lint-allow attributes every generated block and named projection type carries.
#define FASTMOOR_GLOBAL_LINTS                     \
  "#[allow(box_pointers)]"                        \
  "#[allow(deprecated)]"                          \
  "#[allow(explicit_outlives_requirements)]"      \
  "#[allow(single_use_lifetimes)]"                \
  "#[allow(unreachable_pub)]"                     \
  "#[allow(unused_tuple_struct_fields)]"          \
  "#[allow(clippy::unknown_clippy_lints)]"        \
  "#[allow(clippy::pattern_type_mismatch)]"       \
  "#[allow(clippy::redundant_pub_crate)]"         \
  "#[allow(clippy::type_repetition_in_bounds)]"
// Generated pieces repeat the user's names with the user's spans: helper types
// named after the item (`__timer_state` for `struct timer_state`), field names
// in projection types and bindings, variant names in projection enums. A
// naming lint that the user allowed on the item would fire there again, at
// the user's name or at `#[fastmoor]` (clippy's `struct_field_names` on a
// projection struct), where no `allow` of theirs reaches. The block and the
// named projection types allow them.
#define FASTMOOR_USER_NAME_LINTS \
  "#[allow(non_camel_case_types)] #[allow(non_snake_case)] #[allow(clippy::struct_field_names)]"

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
  TokenStream out;
  SyntaxError err;
  if (!derive_item_into(item, out, err)) return err;
  return out;
}

bool derive_item_into(Node& item, TokenStream& out, SyntaxError& err) {
  // Replace `Self` in generics and data by the item's own type.
  utils::replace_self_in_derive_input(item, derive::item_self_type(item));

  if (item.kind == NodeKind::ItemUnion) return utils::set_error_over(err, item, Diag::OnlyStructsOrEnums);
  TypeKind kind = item.kind == NodeKind::ItemStruct ? TypeKind::Struct : TypeKind::Enum;
  Context cx;
  if (!Context::build(item, kind, cx, err)) return false;
  GenerateTokens gen;
  if (!(kind == TypeKind::Struct ? derive::parse_struct(cx, gen, err) : derive::parse_enum(cx, gen, err)))
    return false;
  gen.finish(cx, out);
  return true;
}

namespace derive {

TokenStream& GenerateTokens::to(bool outer) { return outer ? outer_tokens : scoped_tokens; }

void GenerateTokens::finish(const Context& cx, TokenStream& out) {
  std::size_t from = scoped_tokens.size();
  make_unpin_impl(cx, scoped_tokens);
  make_drop_impl(cx, scoped_tokens);
  cx.apply_fresh_names(scoped_tokens, from);
  TokenStream alias;
  alias.push_back(make_ident(cx.crate_alias));
  append(out, FM_MOVE(outer_tokens));
  FASTMOOR_QUOTE(out,
                 FASTMOOR_GLOBAL_LINTS
                 "#[allow(unused_qualifications)]"
                 "#[allow(clippy::semicolon_if_nothing_returned)]"
                 "#[allow(clippy::use_self)]"
                 "#[allow(clippy::used_underscore_binding)]"
                 FASTMOOR_USER_NAME_LINTS
                 "const _: () = {"
                 "    #[allow(unused_extern_crates)]"
                 "    extern crate fastmoor as #alias;"
                 "    #scoped_tokens"
                 "};",
                 kCallSite, {"alias", alias}, {"scoped_tokens", scoped_tokens, &scoped_tokens});
}

void proj_allowed_lints(const Context& cx, ProjLints& l) {
  // Only named projection types carry the global list, and the naming lints
  // that the block carries. They stand at the user's level and copy
  // documented fields and unit variants, with the user's spans, without their
  // docs, so clippy's restriction lint on missing docs would report the
  // user's own documented fields.
  TokenStream* attrs[] = {&l.mut_attrs, &l.ref_attrs, &l.own_attrs};
  const bool named[] = {cx.named_project, cx.named_project_ref, cx.replace_arg.ident() != nullptr};
  static const char* const kOwnLints[] = {"#[allow(dead_code)] #[allow(clippy::mut_mut)]",
                                          "#[allow(dead_code)] #[allow(clippy::ref_option_ref)]", "#[allow(dead_code)]"};
  for (int k = 0; k < 3; ++k) {
    if (named[k])
      FASTMOOR_QUOTE_INTO0(*attrs[k], FASTMOOR_GLOBAL_LINTS FASTMOOR_USER_NAME_LINTS
                           "#[allow(clippy::missing_docs_in_private_items)]", kCallSite);
    utils::quote_slots(*attrs[k], kOwnLints[k], kCallSite, nullptr, 0);
  }
  if (cx.type_kind == TypeKind::Enum)
    FASTMOOR_QUOTE_INTO0(l.own_attrs, "#[allow(variant_size_differences)] #[allow(clippy::large_enum_variant)]",
                         kCallSite);
}

}  // namespace derive
}  // namespace fastmoor
