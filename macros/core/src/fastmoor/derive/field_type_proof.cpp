#include "fastmoor/derive/field_type_proof.h"

#include "syntax/generics.h"
#include "syntax/quote.h"
#include "utils/attrs.h"
#include "utils/helpers.h"

namespace fastmoor::derive {

using namespace syntax;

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

// The generated types that copy the field types into the block: the hidden
// struct of the conditional `Unpin` (pinned fields only), the mutable and
// shared projections and the owned one.
enum Copy { kUnpin, kMutProj, kRefProj, kOwned, kCopies };

// Per copy: the expression that reaches a field's copy in the function's
// parameter, and the parameter itself.
const char* const kCopyTemplates[kCopies] = {"&$__unpin.#field", "&*$__proj.#member", "&*$__proj_ref.#member",
                                             "&$__own.#member"};
const char* const kParamTemplates[kCopies] = {"$__unpin: &#name #generics,", "$__proj: &#name #generics,",
                                              "$__proj_ref: &#name #generics,", "$__own: &#name #generics,"};

// The checks of one field list, and which copies they read.
struct ProofState {
  bool copies[kCopies] = {};     // which copies the block holds
  bool used[kCopies] = {};       // which ones a check reads
  std::size_t pinned_index = 0;  // the hidden struct's `__field{}` numbering
  std::size_t binding_index = 0;
  TokenStream arms;
  bool every_variant_listed = true;
  // Buffers reused from field to field.
  TokenStream pattern, checks, field_checks, member, binding, hidden_field, copy, field_side, pair;
  SyntaxError err;  // never set: validation has seen every `#[pin]`
};

// `assert_same_type((field, copy));`, the pair's parentheses at the field's
// type: rustc reports an unmet bound at the argument, so there.
void assert_same(ProofState& st, SpanId at, const TokenStream& field, const TokenStream& copy) {
  st.pair.clear();
  st.pair.push_back(make_group(Delimiter::Parenthesis, TokenStream{}, at));
  FASTMOOR_QUOTE(st.pair[0].stream, "#field, #copy", kCallSite, {"field", field}, {"copy", copy});
  FASTMOOR_QUOTE(st.field_checks, "_fastmoor::__private::assert_same_type(#pair);", kCallSite, {"pair", st.pair});
}

// Appends the arm (or, for a struct, the one arm) that checks the copies of
// the macro-holding fields of one list; `path` is the struct's or variant's.
void prove_fields(ProofState& st, const TokenStream& path, const Node* fields) {
  st.pattern.clear();
  st.checks.clear();
  std::size_t index = 0;
  if (fields) {
    for (const Node& field : fields->children) {
      if (field.kind != NodeKind::Field) continue;
      std::size_t position = index++;
      bool pinned = false;
      if (!utils::SliceExt::has_exact(field, "pin", pinned, st.err))
        internal_error("internal error: a field's `#[pin]` failed after validation");
      std::size_t hidden = pinned ? st.pinned_index++ : 0;
      FieldParts parts;
      field_parts(field, parts);
      if (!type_has_macro(*parts.ty)) continue;
      SpanId at = parts.ty->first_span();

      if (parts.name)
        st.member[0] = parts.name->token;
      else
        utils::index_literal(st.member[0], position);
      utils::numbered_ident(st.binding[0], "__field_ty", st.binding_index, mixed_site(kCallSite));
      utils::numbered_ident(st.hidden_field[0], "__field", hidden);
      // A pinned field's owned copy is `PhantomData<#ty>`.
      st.field_side.clear();
      if (pinned)
        FASTMOOR_QUOTE(st.field_side, "&_fastmoor::__private::phantom_of(#binding)", kCallSite, {"binding", st.binding});
      st.field_checks.clear();
      for (int k = 0; k < kCopies; ++k) {
        if (!st.copies[k] || (k == kUnpin && !pinned)) continue;
        st.copy.clear();
        const utils::Slot slots[] = {{"field", st.hidden_field}, {"member", st.member}};
        utils::quote_slots(st.copy, kCopyTemplates[k], kCallSite, slots, 2);
        assert_same(st, at, k == kOwned && pinned ? st.field_side : st.binding, st.copy);
        st.used[k] = true;
      }
      // A field without a copy in the block (an enum's unpinned field) is
      // not bound: the binding would go unused.
      if (st.field_checks.empty()) continue;
      ++st.binding_index;
      FASTMOOR_QUOTE(st.pattern, "#member: #binding,", kCallSite, {"member", st.member}, {"binding", st.binding});
      append(st.checks, st.field_checks);
    }
  }
  if (st.checks.empty()) {
    st.every_variant_listed = false;
    return;
  }
  FASTMOOR_QUOTE(st.arms, "#path { #pattern .. } => { #checks }", kCallSite, {"path", path}, {"pattern", st.pattern},
                {"checks", st.checks});
}

// Whether a field list holds a field whose type holds a macro invocation.
bool list_has_macro(const Node* fields) {
  if (!fields) return false;
  for (const Node& field : fields->children) {
    if (field.kind != NodeKind::Field) continue;
    FieldParts parts;
    field_parts(field, parts);
    if (type_has_macro(*parts.ty)) return true;
  }
  return false;
}

}  // namespace

bool type_has_macro(const Node& ty) {
  // The parsed nodes, without printing the type: a macro call anywhere in it
  // is a Macro node; only a group the parser kept as tokens is searched as such.
  syntax::Array<const Node*> stack;
  stack.push_back(&ty);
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
  if (item.kind == NodeKind::ItemStruct) return list_has_macro(field_list_of(item));
  if (item.kind != NodeKind::ItemEnum) return false;
  for (const Node& v : item.child(NodeKind::EnumBody)->children)
    if (v.kind == NodeKind::Variant && list_has_macro(field_list_of(v))) return true;
  return false;
}

void make_field_type_proof(const Context& cx, TokenStream& out) {
  bool is_struct = cx.type_kind == TypeKind::Struct;
  ProofState st;
  st.member.emplace_back();
  st.binding.emplace_back();
  st.hidden_field.emplace_back();
  st.copies[kUnpin] = cx.unpin_mode.kind == UnpinMode::Kind::Conditional;
  st.copies[kMutProj] = is_struct && !cx.named_project;
  st.copies[kRefProj] = is_struct && !cx.named_project_ref;
  st.copies[kOwned] = is_struct && cx.replace_arg.kind() == ProjReplace::Kind::Anonymous;
  if (is_struct) {
    prove_fields(st, cx.orig_ident, field_list_of(*cx.orig.item));
  } else {
    TokenStream path = cx.orig_ident;
    path.push_back(make_punct(':', Spacing::Joint));
    path.push_back(make_punct(':', Spacing::Alone));
    path.emplace_back();
    for (const Node& v : cx.orig.item->child(NodeKind::EnumBody)->children) {
      if (v.kind != NodeKind::Variant) continue;
      path.back() = v.first_ident()->token;
      prove_fields(st, path, field_list_of(v));
    }
  }
  if (st.arms.empty()) return;
  if (!st.every_variant_listed) FASTMOOR_QUOTE_INTO0(st.arms, "_ => {}", kCallSite);

  // The parameters: the item, and each copy that a check reads.
  TokenStream& params = st.pattern;
  params.clear();
  FASTMOOR_CX_QUOTE0(cx, params, "$__this: &#orig_ident #ty_generics,", kCallSite);
  const TokenTree* names[kCopies] = {&cx.unpin_struct_name, &cx.projected.mut_name, &cx.projected.ref_name,
                                     &cx.projected.own_name};
  TokenStream& name = st.member;
  for (int k = 0; k < kCopies; ++k) {
    if (!st.used[k]) continue;
    name[0] = *names[k];
    const utils::Slot slots[] = {{"name", name}, {"generics", k == kOwned ? cx.ty_gen : cx.proj_ty_gen}};
    utils::quote_slots(params, kParamTemplates[k], kCallSite, slots, 2);
  }
  // The projection lifetime only where a copy that takes it is read; the
  // projection where clause (`Item<..>: 'pin`) keeps those types well formed.
  bool takes_lifetime = st.used[kUnpin] || st.used[kMutProj] || st.used[kRefProj];
  TokenStream& impl_generics = st.checks;
  TokenStream& where_clause = st.copy;
  impl_generics = takes_lifetime ? cx.proj_impl_gen : cx.impl_gen;
  where_clause.clear();
  if (!takes_lifetime)
    where_clause = cx.item_where;
  else if (has_predicates(cx.projected.where_clause))
    print(cx.projected.where_clause, where_clause);
  utils::respan_in_place(impl_generics, kCallSite);
  utils::respan_in_place(where_clause, kCallSite);
  std::size_t from = out.size();
  FASTMOOR_QUOTE(out,
                 "#[allow(dead_code)]"
                 "fn __assert_field_types #impl_generics (#params) #where_clause {"
                 "    match $__this { #arms }"
                 "}",
                 kCallSite, {"impl_generics", impl_generics, &impl_generics}, {"params", params, &params},
                 {"where_clause", where_clause, &where_clause}, {"arms", st.arms, &st.arms});
  cx.apply_fresh_names(out, from);
}

}  // namespace fastmoor::derive
