// The generation context, built once per derive, and the item validations.
#include "fastmoor/derive/context.h"

#include "fastmoor/derive/field_type_proof.h"

#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "utils/helpers.h"
#include "utils/lifetimes.h"

namespace fastmoor::derive {

using namespace syntax;
namespace view = syntax::view;

Node item_self_type(const Node& item) {
  TokenStream tokens;
  with_adt(item, [&](auto adt) {
    tokens.push_back(adt.name()->token);
    append(tokens, type_generics(*adt.generics()));
  });
  auto parsed = parse_type(tokens);
  if (!parsed.ok()) internal_error("internal error: the item's own type does not parse");
  return parsed.take();
}

UserNames UserNames::of(const Node& item) {
  UserNames out;
  constexpr std::string_view kMarker = "MustNotImplDropUsePinnedDropInstead";
  auto see = [&](const TokenTree& t) {
    std::string_view s = unraw(t.text);
    bool marker = s.size() >= kMarker.size() && s.substr(s.size() - kMarker.size()) == kMarker;
    if (s.empty() || (s[0] != '_' && !marker)) return;
    if (s == kCrateAlias) out.alias_spans.push_back(t.span);
    if (!out.contains(s)) out.names.emplace_back(s);
  };
  // Iterative: nodes and unparsed groups may nest deeply.
  std::vector<const Node*> nodes{&item};
  std::vector<const TokenStream*> streams;
  while (!nodes.empty() || !streams.empty()) {
    if (!streams.empty()) {
      const TokenStream* s = streams.back();
      streams.pop_back();
      for (const TokenTree& t : *s) {
        if (t.is_ident()) see(t);
        if (t.is_group()) streams.push_back(&t.stream);
      }
      continue;
    }
    const Node* n = nodes.back();
    nodes.pop_back();
    if (n->is_token()) {
      if (n->token.is_ident()) see(n->token);
      if (n->token.is_group()) streams.push_back(&n->token.stream);
    }
    for (const Node& c : n->children) nodes.push_back(&c);
  }
  return out;
}

bool UserNames::contains(std::string_view name) const {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

TokenTree UserNames::fresh(TokenTree ident) const {
  while (contains(unraw(ident.text))) ident.set_ident_text(ident.text + '_');
  return ident;
}

void Context::apply_fresh_names(TokenStream& tokens) const {
  if (crate_alias == kCrateAlias && local_clashes.empty()) return;
  std::vector<TokenStream*> stack{&tokens};
  while (!stack.empty()) {
    TokenStream* s = stack.back();
    stack.pop_back();
    for (TokenTree& t : *s) {
      if (t.is_group()) stack.push_back(&t.stream);
      if (!t.is_ident()) continue;
      if (t.text == kCrateAlias) {
        bool users = false;
        for (SpanId u : user_names.alias_spans) users = users || u == t.span;
        if (!users) t.set_ident_text(crate_alias);
      } else if (is_mixed_site(t.span)) {
        for (const std::string& clash : local_clashes)
          if (t.text == clash) t = user_names.fresh(std::move(t));
      }
    }
  }
}

Result<Context> Context::create(Node& item, TypeKind kind) {
  Context cx;
  cx.type_kind = kind;
  cx.orig.item = &item;
  cx.orig.attributes = utils::attributes_of(item);
  with_adt(item, [&](auto adt) {
    cx.orig.visibility = adt.vis().node();
    cx.orig.name = adt.name()->token;
    cx.orig.generics = adt.generics().node();
    cx.orig.where_clause = adt.where_clause().node();
  });

  FM_TRY(Args args, parse_args(cx.orig.attributes));

  const std::string& name = cx.orig.name.text;
  for (const std::optional<TokenTree>* given : {&args.project_name, &args.project_ref_name}) {
    if (*given && (*given)->text == name)
      return error_at((*given)->span, Diag::NameSameAsType, {(*given)->text});
  }
  if (const TokenTree* own = args.replace_arg.ident(); own && own->text == name)
    return error_at(own->span, Diag::NameSameAsType, {own->text});

  std::string lifetime_name = "'pin";
  const Node* data = item.kind == NodeKind::ItemStruct ? view::ItemStruct(item).fields().node()
                     : item.kind == NodeKind::ItemEnum ? view::ItemEnum(item).body().node()
                                                       : nullptr;
  utils::determine_lifetime_name(lifetime_name, *cx.orig.generics, *cx.orig.where_clause, data);
  Node lifetime = utils::make_lifetime(lifetime_name, kCallSite);

  TokenStream orig_type_args = type_generics(*cx.orig.generics);
  Node proj_generics = *cx.orig.generics;
  Node predicate = utils::insert_lifetime_and_bound(proj_generics, lifetime, orig_type_args, cx.orig.name);
  Node where = *cx.orig.where_clause;
  add_predicate(where, std::move(predicate));

  SpanId name_span = cx.orig.name.span;
  // Names the user gave stay as given; generated ones avoid the item's own names.
  cx.user_names = UserNames::of(item);
  const UserNames& used = cx.user_names;
  cx.projected.own_name = args.replace_arg.ident() ? *args.replace_arg.ident()
                                                   : used.fresh(format_ident("__{}ProjectionOwned", name, name_span));
  cx.named_project = args.project_name.has_value();
  cx.named_project_ref = args.project_ref_name.has_value();
  cx.projected.visibility = utils::determine_visibility(*cx.orig.visibility);
  cx.projected.mut_name =
      args.project_name ? *args.project_name : used.fresh(format_ident("__{}Projection", name, name_span));
  cx.projected.ref_name =
      args.project_ref_name ? *args.project_ref_name : used.fresh(format_ident("__{}ProjectionRef", name, name_span));
  cx.unpin_struct_name = used.fresh(format_ident("__{}", name, name_span));
  cx.drop_marker_name = used.fresh(format_ident("{}MustNotImplDropUsePinnedDropInstead", name, name_span));
  // A macro in a field type expands again where the block copies it; were
  // it to name a module `_fastmoor` of the user's, the block's own alias
  // would take that module's place there. Another alias leaves the name to
  // the user (and the field-type proof rejects whatever else changes).
  if (field_types_have_macro(item)) cx.user_names.names.emplace_back(kCrateAlias);
  cx.crate_alias = used.fresh(make_ident(std::string(kCrateAlias))).text;
  for (view::ConstParam param : view::Generics(*cx.orig.generics).const_params()) {
    const std::string& ident = param.name()->token.text;
    if (unraw(ident).substr(0, 1) == "_") cx.local_clashes.emplace_back(ident);
  }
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
  if (!fields) return error_at(name.token.span, Diag::StructWithoutFields);
  return error_spanning(fields->token.open_span, fields->token.close_span, Diag::StructWithoutFields);
}

Status validate_enum(const Node& body_node) {
  view::EnumBody body(body_node);
  if (body.variants().empty())
    return error_spanning(body->token.open_span, body->token.close_span,
                          Diag::EnumWithoutVariants);
  bool has_field = false;
  for (view::Variant v : body.variants()) {
    if (view::Discriminant d = v.discriminant()) {
      const Node& expr = *d.value();
      return error_spanning(expr.first_span(), expr.last_span(),
                            Diag::EnumWithDiscriminants);
    }
    if (const Node* pin = utils::SliceExt::find(utils::attributes_of(*v), "pin"))
      return error_spanning(pin->first_span(), pin->last_span(),
                            Diag::PinOnItem);
    if (view::Any f = v.fields(); f && !fields_of(*f).empty()) has_field = true;
  }
  if (!has_field)
    return error_spanning(body.variants().front()->first_span(), body.variants().back()->last_span(),
                          Diag::EnumWithoutFields);
  return std::nullopt;
}

}  // namespace fastmoor::derive
