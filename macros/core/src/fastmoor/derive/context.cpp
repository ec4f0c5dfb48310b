// The generation context, built once per derive, and the item validations.
#include "fastmoor/derive/context.h"

#include "fastmoor/derive/item.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "utils/helpers.h"
#include "utils/lifetimes.h"

namespace fastmoor::derive {

using namespace syntax;

Node item_self_type(const Node& item) {
  TokenStream tokens;
  tokens.push_back(item_name(item).token);
  append(tokens, type_generics(*item.child(NodeKind::Generics)));
  auto parsed = parse_type(tokens);
  if (!parsed.ok()) internal_error("internal error: the item's own type does not parse");
  return parsed.take();
}

Result<Context> Context::create(Node& item, TypeKind kind) {
  Context cx;
  cx.type_kind = kind;
  cx.orig.item = &item;
  cx.orig.attributes = utils::attributes_of(item);
  cx.orig.visibility = item.child(NodeKind::Visibility);
  cx.orig.name = item_name(item).token;
  cx.orig.generics = &item_generics(item);
  cx.orig.where_clause = &item_where(item);

  FM_TRY(Args args, parse_args(cx.orig.attributes));

  const std::string& name = cx.orig.name.text;
  for (const std::optional<TokenTree>* given : {&args.project_name, &args.project_ref_name}) {
    if (*given && (*given)->text == name)
      return error_at((*given)->span, "name `" + (*given)->text + "` is the same as the original type name");
  }
  if (const TokenTree* own = args.replace_arg.ident(); own && own->text == name)
    return error_at(own->span, "name `" + own->text + "` is the same as the original type name");

  std::string lifetime_name = "'pin";
  utils::determine_lifetime_name(lifetime_name, *cx.orig.generics, *cx.orig.where_clause);
  Node lifetime = utils::make_lifetime(lifetime_name, kCallSite);

  TokenStream orig_type_args = type_generics(*cx.orig.generics);
  Node proj_generics = *cx.orig.generics;
  Node predicate = utils::insert_lifetime_and_bound(proj_generics, lifetime, orig_type_args, cx.orig.name);
  Node where = *cx.orig.where_clause;
  add_predicate(where, std::move(predicate));

  SpanId name_span = cx.orig.name.span;
  cx.projected.own_name =
      args.replace_arg.ident() ? *args.replace_arg.ident() : format_ident("__{}ProjectionOwned", name, name_span);
  cx.named_project = args.project_name.has_value();
  cx.named_project_ref = args.project_ref_name.has_value();
  cx.projected.visibility = utils::determine_visibility(*cx.orig.visibility);
  cx.projected.mut_name = args.project_name ? *args.project_name : format_ident("__{}Projection", name, name_span);
  cx.projected.ref_name =
      args.project_ref_name ? *args.project_ref_name : format_ident("__{}ProjectionRef", name, name_span);
  cx.projected.lifetime = std::move(lifetime);
  cx.projected.generics = std::move(proj_generics);
  cx.projected.generics_where = *cx.orig.where_clause;
  cx.projected.where_clause = std::move(where);

  cx.pinned_drop_span = args.pinned_drop_span;
  cx.unpin_mode = args.unpin_mode;
  cx.replace_arg = std::move(args.replace_arg);
  return cx;
}

Status validate_struct(const Node& name, const Node* fields) {
  if (fields && !fields_of(*fields).empty()) return std::nullopt;
  static const char* const kMessage = "#[fastmoor] attribute may not be used on structs with zero fields";
  if (!fields) return error_at(name.token.span, kMessage);
  return error_spanning(fields->token.open_span, fields->token.close_span, kMessage);
}

Status validate_enum(const Node& body_const) {
  Node& body = const_cast<Node&>(body_const);
  std::vector<Node*> variants = variants_of(body);
  if (variants.empty())
    return error_spanning(body.token.open_span, body.token.close_span,
                          "#[fastmoor] attribute may not be used on enums without variants");
  bool has_field = false;
  for (Node* v : variants) {
    if (const Node* d = variant_discriminant(*v)) {
      const Node& expr = d->children.back();
      return error_spanning(expr.first_span(), expr.last_span(),
                            "#[fastmoor] attribute may not be used on enums with discriminants");
    }
    if (const Node* pin = utils::SliceExt::find(utils::attributes_of(*v), "pin"))
      return error_spanning(pin->first_span(), pin->last_span(),
                            "#[pin] attribute may only be used on fields of structs or variants");
    if (const Node* f = variant_fields(*v); f && !fields_of(*f).empty()) has_field = true;
  }
  if (!has_field)
    return error_spanning(variants.front()->first_span(), variants.back()->last_span(),
                          "#[fastmoor] attribute may not be used on enums with zero fields");
  return std::nullopt;
}

}  // namespace fastmoor::derive
