#include "pinned_drop/validate.h"

#include "utils/attrs.h"
#include "utils/helpers.h"
#include "utils/replace_receiver.h"

namespace fastmoor::pinned_drop {

using namespace syntax;
using utils::after_word;
using utils::need;
using utils::type_child;
using utils::word_child;

// The checks below write the first problem to `out` and return true; a
// check that passes returns false and leaves `out` alone. Only
// `validate_impl` and `validate_sig` turn that into a `Status`.

namespace {

// Writes the error over `start`..`end`, with up to two arguments.
bool fail_range(SyntaxError& out, SpanId start, SpanId end, Diag d, const char* a = nullptr, const char* b = nullptr) {
  utils::set_error(out, start, end, d, a, b);
  return true;
}

// Writes the error spanning a node from its first to its last token.
bool fail_spanning(SyntaxError& out, const Node& n, Diag d, const char* a = nullptr, const char* b = nullptr) {
  return fail_range(out, n.first_span(), n.last_span(), d, a, b);
}

// Writes the error at one span.
bool fail_at(SyntaxError& out, SpanId span, Diag d, const char* a = nullptr, const char* b = nullptr) {
  return fail_range(out, span, span, d, a, b);
}

// The first outer attribute of a node whose path is the single identifier `name`.
const Node* find_attribute(const Node& n, const char* name) {
  for (const Node& c : n.children)
    if (c.kind == NodeKind::Attribute && utils::path_is_ident(utils::attr_path(c), name)) return &c;
  return nullptr;
}

// The path of a plain path type (no qualified self), or null for any other type.
// A `$t:ty` fragment's invisible group around the type is looked through.
const Node* get_ty_path(const Node& type) {
  const Node& ty = utils::without_type_groups(type);
  if (ty.kind != NodeKind::TypePath) return nullptr;
  if (ty.child(NodeKind::QSelf)) return nullptr;
  return &need(ty.child(NodeKind::Path));
}

// The only generic argument of an angle-bracketed list, or null for none or several.
const Node* single_angle_arg(const Node& seg) {
  const Node* args = seg.child(NodeKind::AngleArgs);
  if (!args) return nullptr;
  const Node* arg = nullptr;
  for (const Node& c : args->children) {
    if (c.is_token()) continue;
    if (arg) return nullptr;
    arg = &c;
  }
  return arg;
}

// Whether a receiver is `self: ...Pin<&mut Self>` (possibly `mut self`).
bool is_pinned_self(const Node& param) {
  if (param.kind != NodeKind::Receiver) return false;
  const Node* ty = type_child(param);
  const Node* path = ty ? get_ty_path(*ty) : nullptr;
  if (!path) return false;
  const Node* last = nullptr;
  for (const Node& c : path->children)
    if (c.kind == NodeKind::PathSegment) last = &c;
  if (!need(need(last).child(NodeKind::Token)).is_ident("Pin")) return false;
  const Node* arg = single_angle_arg(*last);
  if (arg) arg = &utils::without_type_groups(*arg);
  if (!arg || arg->kind != NodeKind::TypeRef) return false;
  const Node* referent = word_child(*arg, "mut") ? get_ty_path(need(type_child(*arg))) : nullptr;
  return referent && utils::path_is_ident(*referent, "Self");
}

bool sig_error(const Node& sig, SyntaxError& out) {
  const TokenTree& name = need(after_word(sig, "fn")).token;
  if (name.text != "drop") return fail_at(out, name.span, Diag::NotAMember, "method", name.text.c_str());
  if (const Node* output = type_child(need(sig.child(NodeKind::ReturnType)))) {
    if (output->kind != NodeKind::TypeTuple || !output->children.empty())
      return fail_spanning(out, *output, Diag::DropMustReturnUnit);
  }
  // The parameters, receiver included, the variadic part (`args: ...`) left out.
  const Node& params = need(sig.child(NodeKind::FnParams));
  const Node* first = nullptr;
  const Node* last = nullptr;
  std::size_t count = 0;
  if (const Node* receiver = params.child(NodeKind::Receiver)) {
    first = last = receiver;
    ++count;
  }
  for (const Node& arg : params.children) {
    if (arg.kind != NodeKind::FnArg || arg.child(NodeKind::Variadic)) continue;
    if (!first) first = &arg;
    last = &arg;
    ++count;
  }
  if (count == 0) return fail_range(out, params.token.open_span, params.token.close_span, Diag::DropMustTakePinSelf);
  if (count > 1) return fail_range(out, first->first_span(), last->last_span(), Diag::DropMustTakePinSelf);
  if (!is_pinned_self(*first)) return fail_spanning(out, *first, Diag::DropMustTakePinSelf);
  if (const Node* unsafe_kw = word_child(sig, "unsafe"))
    return fail_at(out, unsafe_kw->token.span, Diag::UnsafeDropMethod);
  return false;
}

// The item check, the duplicate test left to the caller.
bool item_error(const Node& item, SyntaxError& out) {
  switch (item.kind) {
    case NodeKind::ImplItemConst:
      return fail_spanning(out, item, Diag::NotAMember, "const", need(after_word(item, "const")).token.text.c_str());
    case NodeKind::ImplItemType:
      return fail_spanning(out, item, Diag::NotAMember, "type", need(after_word(item, "type")).token.text.c_str());
    case NodeKind::ImplItemFn: {
      // `fn drop(..);` has nothing to move into the generated function.
      const Node* sig = item.child(NodeKind::Signature);
      if (!sig || !item.child(NodeKind::Block)) return fail_spanning(out, item, Diag::FnWithoutBody);
      return sig_error(*sig, out);
    }
    default:
      // Macro invocations and unparsed items: nothing of them can be checked.
      return fail_spanning(out, item, Diag::UnexpectedPinnedDropItem);
  }
}


}  // namespace

bool impl_error(const Node& item, syntax::Array<GatedError>* gated, SyntaxError& out) {
  if (item.kind != NodeKind::ItemImpl) unreachable();
  if (const Node* dup = find_attribute(item, "pinned_drop"))
    return fail_spanning(out, *dup, Diag::DuplicateAttribute, "pinned_drop");
  const Node* trait = item.child(NodeKind::Path);
  const Node& self_ty = need(type_child(item));
  if (!trait) return fail_spanning(out, self_ty, Diag::OnlyOnPinnedDrop);
  if (!utils::path_is_ident(*trait, "PinnedDrop")) return fail_spanning(out, *trait, Diag::OnlyOnPinnedDrop);
  if (const Node* unsafe_kw = word_child(item, "unsafe"))
    return fail_at(out, unsafe_kw->token.span, Diag::UnsafeTraitImpl);
  const Node& body = need(item.child(NodeKind::ImplBody));
  bool any = false;
  for (const Node& c : body.children) any = any || node_category(c.kind) == NodeCategory::ImplItem;
  if (!any) return fail_spanning(out, item, Diag::MissingDrop);
  if (utils::without_type_groups(self_ty).kind != NodeKind::TypePath)
    return fail_spanning(out, self_ty, Diag::UnsupportedSelfType);
  // Without `#[cfg]`, every item before a second `drop` is a `drop` that
  // passed, so "an earlier plain `drop`" is "not at position 0" there.
  bool plain_drop = false;
  std::size_t position = 0;
  SyntaxError error;
  for (const Node& impl_item : body.children) {
    if (node_category(impl_item.kind) != NodeCategory::ImplItem) continue;
    bool bad = item_error(impl_item, error);
    if (is_cfg_gated(impl_item)) {
      if (bad && gated) gated->push_back({position, error});
    } else {
      if (bad) {
        out = error;
        return true;
      }
      if (plain_drop) return fail_spanning(out, impl_item, Diag::DuplicateDrop);
      plain_drop = true;
    }
    ++position;
  }
  return false;
}

bool is_cfg_gated(const Node& impl_item) { return find_attribute(impl_item, "cfg") != nullptr; }

Status validate_impl(const Node& item, syntax::Array<GatedError>* gated) {
  SyntaxError error;
  if (impl_error(item, gated, error)) return error;
  return Status();
}

Status validate_sig(const Node& sig) {
  SyntaxError error;
  if (sig_error(sig, error)) return error;
  return Status();
}

}  // namespace fastmoor::pinned_drop
