#include "fastmoor/derive/fields.h"

#include <string>

#include "syntax/quote.h"
#include "utils/attrs.h"
#include "utils/object_lifetime.h"

namespace fastmoor::derive {

using namespace syntax;
namespace view = syntax::view;

namespace {

TokenStream surround(Delimiter d, TokenStream tokens) {
  TokenStream out;
  out.push_back(make_group(d, std::move(tokens)));
  return out;
}

TokenStream one(const TokenTree& t) { return TokenStream{t}; }

}  // namespace

Result<ProjectedFields> visit_fields(Context& cx, const TokenTree* variant, const Node& fields, Delimiter delimiter) {
  TokenStream pattern, body, mut_fields, ref_fields, owned_fields, owned_value;
  std::vector<TokenTree> pinned_bindings;
  pinned_bindings.reserve(fields_of(fields).size());
  TokenStream lifetime = to_tokens(cx.projected.lifetime);

  std::size_t index = 0;
  for (view::Field field : fields_of(fields)) {
    std::size_t i = index++;
    view::Any name_node = field.name();
    TokenTree binding = name_node ? name_node->token : make_ident("_" + std::to_string(i));
    TokenStream b = one(binding);
    FM_QUOTE_INTO(pattern, "#binding,", kCallSite, {"binding", b});

    FM_TRY(std::optional<std::size_t> pin, utils::SliceExt::position_exact(utils::attributes_of(*field), "pin"));

    TokenStream vis = to_tokens(*field.vis());
    TokenStream name = name_node ? one(name_node->token) : TokenStream{};
    TokenStream colon = name_node ? one(field.colon()->token) : TokenStream{};
    const Node& type = *field.ty();
    TokenStream ty = to_tokens(type);
    // Behind `&'pin (..)` an elided trait-object lifetime would default to
    // `'pin`: the referent type writes the field's own default out.
    TokenStream written_out;
    if (utils::has_inherited_object_lifetime(type)) written_out = to_tokens(utils::with_object_lifetimes(type));
    const TokenStream& ref_ty = written_out.empty() ? ty : written_out;
    std::initializer_list<QuoteArg> args = {{"field_vis", vis}, {"field_name", name},   {"colon", colon},
                                            {"field_ty", ty},   {"lifetime", lifetime}, {"binding", b}};
    std::initializer_list<QuoteArg> ref_args = {
        {"field_vis", vis}, {"field_name", name}, {"colon", colon}, {"field_ty", ref_ty}, {"lifetime", lifetime}};
    if (pin) {
      FM_QUOTE_INTO_ARGS(mut_fields,
                         "#field_vis #field_name #colon ::fastmoor::__private::Pin<&#lifetime mut (#field_ty)>,",
                         kCallSite, ref_args);
      FM_QUOTE_INTO_ARGS(ref_fields,
                         "#field_vis #field_name #colon ::fastmoor::__private::Pin<&#lifetime (#field_ty)>,", kCallSite,
                         ref_args);
      FM_QUOTE_INTO_ARGS(owned_fields, "#field_vis #field_name #colon ::fastmoor::__private::PhantomData<#field_ty>,",
                         kCallSite, args);
      FM_QUOTE_INTO_ARGS(body, "#field_name #colon _fastmoor::__private::Pin::new_unchecked(#binding),", kCallSite,
                         args);
      FM_QUOTE_INTO_ARGS(owned_value, "#field_name #colon _fastmoor::__private::PhantomData,", kCallSite, args);
      cx.pinned_field_types.push_back(&type);
      pinned_bindings.push_back(std::move(binding));
    } else {
      FM_QUOTE_INTO_ARGS(mut_fields, "#field_vis #field_name #colon &#lifetime mut (#field_ty),", kCallSite, ref_args);
      FM_QUOTE_INTO_ARGS(ref_fields, "#field_vis #field_name #colon &#lifetime (#field_ty),", kCallSite, ref_args);
      FM_QUOTE_INTO_ARGS(owned_fields, "#field_vis #field_name #colon #field_ty,", kCallSite, args);
      FM_QUOTE_INTO_ARGS(body, "#binding,", kCallSite, args);
      FM_QUOTE_INTO_ARGS(owned_value, "#field_name #colon _fastmoor::__private::ptr::read(#binding),", kCallSite, args);
    }
  }

  ProjectedFields out;
  out.pattern = surround(delimiter, std::move(pattern));
  out.projection_body = surround(delimiter, std::move(body));
  out.mut_fields = surround(delimiter, std::move(mut_fields));
  out.ref_fields = surround(delimiter, std::move(ref_fields));
  out.owned_fields = surround(delimiter, std::move(owned_fields));
  TokenStream owned_group = surround(delimiter, std::move(owned_value));
  out.replace_body = proj_own_body(cx, variant, &owned_group, pinned_bindings);
  return out;
}

TokenStream proj_own_body(const Context& cx, const TokenTree* variant, const TokenStream* owned_value,
                          const std::vector<TokenTree>& pinned_bindings) {
  TokenStream own_path = one(cx.projected.own_name);
  if (variant) {
    own_path.push_back(make_punct(':', Spacing::Joint));
    own_path.push_back(make_punct(':', Spacing::Alone));
    own_path.push_back(*variant);
  }
  TokenStream guards;
  for (auto it = pinned_bindings.rbegin(); it != pinned_bindings.rend(); ++it) {
    TokenStream b = one(*it);
    FM_QUOTE_INTO(guards, "let $__guard = _fastmoor::__private::UnsafeDropInPlaceGuard::new(#pinned_binding);",
                  kCallSite, {"pinned_binding", b});
  }
  TokenStream empty;
  return FM_QUOTE("let $__result = #own_path #owned_value; { #guards } $__result", kCallSite, {"own_path", own_path},
                  {"owned_value", owned_value ? *owned_value : empty}, {"guards", guards});
}

}  // namespace fastmoor::derive
