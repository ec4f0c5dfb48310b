#include "fastmoor/derive/field_type_proof.h"

#include <string>
#include <vector>

#include "syntax/generics.h"
#include "syntax/quote.h"
#include "utils/attrs.h"
#include "utils/helpers.h"

namespace fastmoor::derive {

using namespace syntax;
namespace view = syntax::view;

namespace {

bool tokens_have_macro(const TokenStream& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is_ident() && i + 2 < tokens.size() && tokens[i + 1].is_punct('!') && tokens[i + 2].is_group() &&
        tokens[i + 2].delimiter != Delimiter::None)
      return true;
    if (t.is_group() && tokens_have_macro(t.stream)) return true;
  }
  return false;
}

// Which generated types copy the field types into the block.
struct ProofCopies {
  bool unpin = false;  // the hidden struct of the conditional `Unpin`: pinned fields
  bool mut_proj = false;
  bool ref_proj = false;
  bool owned = false;
};

// The checks of one field list, and which copies they read.
struct ProofState {
  ProofCopies copies;
  ProofCopies used;
  std::size_t pinned_index = 0;  // the hidden struct's `__field{}` numbering
  std::size_t binding_index = 0;
  TokenStream arms;
  bool every_variant_listed = true;
};

// `assert_same_type((field, copy));`, the pair's parentheses at the field's
// type: rustc reports an unmet bound at the argument, so there.
void assert_same(TokenStream& out, SpanId at, const TokenStream& field, const TokenStream& copy) {
  TokenStream pair_inside = FM_QUOTE("#field, #copy", kCallSite, {"field", field}, {"copy", copy});
  TokenStream pair{make_group(Delimiter::Parenthesis, std::move(pair_inside), at)};
  FM_QUOTE_INTO(out, "_fastmoor::__private::assert_same_type(#pair);", kCallSite, {"pair", std::move(pair)});
}

// Appends the arm (or, for a struct, the one arm) that checks the copies of
// the macro-holding fields of one list; `path` is the struct's or variant's.
void prove_fields(ProofState& st, const TokenStream& path, const Node* fields) {
  TokenStream pattern, checks;
  std::size_t index = 0;
  if (fields) {
    for (view::Field field : fields_of(*fields)) {
      std::size_t position = index++;
      auto pin = utils::SliceExt::position_exact(utils::attributes_of(*field), "pin");
      if (!pin.ok()) internal_error("internal error: a field's `#[pin]` failed after validation");
      bool pinned = pin.value().has_value();
      std::size_t hidden = pinned ? st.pinned_index++ : 0;
      if (!type_has_macro(*field.ty())) continue;
      SpanId at = field.ty()->first_span();

      TokenStream member;
      if (view::Any name = field.name())
        member.push_back(name->token);
      else
        member.push_back(make_literal(std::to_string(position)));
      TokenStream binding{make_ident("__field_ty" + std::to_string(st.binding_index), mixed_site(kCallSite))};
      TokenStream field_checks;
      if (st.copies.unpin && pinned) {
        TokenStream copy = FM_QUOTE("&$__unpin.#field", kCallSite,
                                    {"field", TokenStream{make_ident("__field" + std::to_string(hidden))}});
        assert_same(field_checks, at, binding, copy);
        st.used.unpin = true;
      }
      if (st.copies.mut_proj) {
        assert_same(field_checks, at, binding, FM_QUOTE("&*$__proj.#member", kCallSite, {"member", member}));
        st.used.mut_proj = true;
      }
      if (st.copies.ref_proj) {
        assert_same(field_checks, at, binding, FM_QUOTE("&*$__proj_ref.#member", kCallSite, {"member", member}));
        st.used.ref_proj = true;
      }
      if (st.copies.owned) {
        // A pinned field's copy is `PhantomData<#ty>`.
        TokenStream field_side =
            pinned ? FM_QUOTE("&_fastmoor::__private::phantom_of(#binding)", kCallSite, {"binding", binding}) : binding;
        assert_same(field_checks, at, field_side, FM_QUOTE("&$__own.#member", kCallSite, {"member", member}));
        st.used.owned = true;
      }
      // A field without a copy in the block (an enum's unpinned field) is
      // not bound: the binding would go unused.
      if (field_checks.empty()) continue;
      ++st.binding_index;
      FM_QUOTE_INTO(pattern, "#member: #binding,", kCallSite, {"member", member}, {"binding", binding});
      append(checks, std::move(field_checks));
    }
  }
  if (checks.empty()) {
    st.every_variant_listed = false;
    return;
  }
  FM_QUOTE_INTO(st.arms, "#path { #pattern .. } => { #checks }", kCallSite, {"path", path}, {"pattern", pattern},
                {"checks", checks});
}

}  // namespace

bool type_has_macro(const Node& ty) {
  // The parsed nodes, without printing the type: a macro call anywhere in it
  // is a Macro node; only a group the parser kept as tokens is searched as such.
  std::vector<const Node*> stack{&ty};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (n->kind == NodeKind::Macro) return true;
    if (n->is_token() && n->token.is_group() && tokens_have_macro(n->token.stream)) return true;
    for (const Node& c : n->children) stack.push_back(&c);
  }
  return false;
}

bool field_types_have_macro(const Node& item) {
  auto list_has_macro = [](const Node* fields) {
    if (fields)
      for (view::Field field : fields_of(*fields))
        if (type_has_macro(*field.ty())) return true;
    return false;
  };
  if (item.kind == NodeKind::ItemStruct) return list_has_macro(view::ItemStruct(item).fields().node());
  if (item.kind != NodeKind::ItemEnum) return false;
  for (view::Variant v : view::ItemEnum(item).body().variants())
    if (list_has_macro(v.fields().node())) return true;
  return false;
}

TokenStream make_field_type_proof(const Context& cx) {
  bool is_struct = cx.type_kind == TypeKind::Struct;
  ProofState st;
  st.copies.unpin = cx.unpin_mode.kind == UnpinMode::Kind::Conditional;
  st.copies.mut_proj = is_struct && !cx.named_project;
  st.copies.ref_proj = is_struct && !cx.named_project_ref;
  st.copies.owned = is_struct && cx.replace_arg.kind() == ProjReplace::Kind::Anonymous;
  TokenStream item_path{cx.orig.name};
  if (is_struct) {
    prove_fields(st, item_path, view::ItemStruct(*cx.orig.item).fields().node());
  } else {
    for (view::Variant v : view::ItemEnum(*cx.orig.item).body().variants()) {
      TokenStream path = item_path;
      path.push_back(make_punct(':', Spacing::Joint));
      path.push_back(make_punct(':', Spacing::Alone));
      path.push_back(v.name()->token);
      prove_fields(st, path, v.fields().node());
    }
  }
  if (st.arms.empty()) return TokenStream{};
  if (!st.every_variant_listed) append(st.arms, FM_QUOTE0("_ => {}", kCallSite));

  // The parameters: the item, and each copy that a check reads.
  TokenStream ty_gen = type_generics(*cx.orig.generics);
  TokenStream proj_ty_gen = type_generics(cx.projected.generics);
  TokenStream params = FM_QUOTE("$__this: &#orig_ident #ty_generics,", kCallSite, {"orig_ident", item_path},
                                {"ty_generics", ty_gen});
  if (st.used.unpin)
    FM_QUOTE_INTO(params, "$__unpin: &#name #proj_ty_generics,", kCallSite,
                  {"name", TokenStream{cx.unpin_struct_name}}, {"proj_ty_generics", proj_ty_gen});
  if (st.used.mut_proj)
    FM_QUOTE_INTO(params, "$__proj: &#name #proj_ty_generics,", kCallSite,
                  {"name", TokenStream{cx.projected.mut_name}}, {"proj_ty_generics", proj_ty_gen});
  if (st.used.ref_proj)
    FM_QUOTE_INTO(params, "$__proj_ref: &#name #proj_ty_generics,", kCallSite,
                  {"name", TokenStream{cx.projected.ref_name}}, {"proj_ty_generics", proj_ty_gen});
  if (st.used.owned)
    FM_QUOTE_INTO(params, "$__own: &#name #ty_generics,", kCallSite, {"name", TokenStream{cx.projected.own_name}},
                  {"ty_generics", ty_gen});
  // The projection lifetime only where a copy that takes it is read; the
  // projection where clause (`Item<..>: 'pin`) keeps those types well formed.
  bool takes_lifetime = st.used.unpin || st.used.mut_proj || st.used.ref_proj;
  TokenStream impl_gen = impl_generics(takes_lifetime ? cx.projected.generics : *cx.orig.generics);
  TokenStream where = where_tokens(takes_lifetime ? cx.projected.where_clause : *cx.orig.where_clause);
  TokenStream out = FM_QUOTE(
      "#[allow(dead_code)]"
      "fn __assert_field_types #impl_generics (#params) #where_clause {"
      "    match $__this { #arms }"
      "}",
      kCallSite, {"impl_generics", utils::respan_tokens(impl_gen, kCallSite)}, {"params", std::move(params)},
      {"where_clause", utils::respan_tokens(where, kCallSite)}, {"arms", std::move(st.arms)});
  cx.apply_fresh_names(out);
  return out;
}

}  // namespace fastmoor::derive
