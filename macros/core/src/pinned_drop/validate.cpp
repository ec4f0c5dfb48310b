#include "pinned_drop/validate.h"

#include "syntax/views.h"
#include "utils/attrs.h"
#include "utils/replace_receiver.h"

namespace fastmoor::pinned_drop {

using namespace syntax;
namespace view = syntax::view;

// The checks below write the first problem to `out` and return true; a
// check that passes returns false and leaves `out` alone. Only the two
// entries at the bottom turn that into a `Status`.

namespace {

// Writes the error spanning a node from its first to its last token.
bool fail_spanning(SyntaxError& out, const Node& n, Diag d, std::initializer_list<std::string_view> args = {}) {
  out = error_spanning(n.first_span(), n.last_span(), d, args);
  return true;
}

// Writes the error at one span.
bool fail_at(SyntaxError& out, SpanId span, Diag d, std::initializer_list<std::string_view> args = {}) {
  out = error_at(span, d, args);
  return true;
}

// The first outer attribute of a node whose path is the single identifier `name`.
const Node* find_attribute(const Node& n, std::string_view name) {
  for (const Node& c : n.children)
    if (c.kind == NodeKind::Attribute && utils::path_is_ident(utils::attr_path(c), name)) return &c;
  return nullptr;
}

// The path of a plain path type (no qualified self), or null for any other type.
// A `$t:ty` fragment's invisible group around the type is looked through.
const Node* get_ty_path(const Node& type) {
  const Node& ty = utils::without_type_groups(type);
  if (ty.kind != NodeKind::TypePath) return nullptr;
  view::TypePath path_ty(ty);
  if (path_ty.qself()) return nullptr;
  return path_ty.path().node();
}

// The only generic argument of an angle-bracketed list, or null for none or several.
const Node* single_angle_arg(view::PathSegment seg) {
  view::AngleArgs args = seg.angle_args();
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
  view::Any ty = view::Receiver(param).ty();
  const Node* path = ty ? get_ty_path(*ty) : nullptr;
  if (!path) return false;
  view::PathSegment last = view::Path(*path).segments().back();
  if (!last.name()->is_ident("Pin")) return false;
  const Node* arg = single_angle_arg(last);
  if (arg) arg = &utils::without_type_groups(*arg);
  if (!arg || arg->kind != NodeKind::TypeRef) return false;
  view::TypeRef ref(*arg);
  const Node* referent = ref.mut_kw() ? get_ty_path(*ref.referent()) : nullptr;
  return referent && utils::path_is_ident(*referent, "Self");
}

bool sig_error(const Node& sig, SyntaxError& out) {
  view::Signature p(sig);
  const TokenTree& name = p.name()->token;
  if (name.text != "drop") return fail_at(out, name.span, Diag::NotAMember, {"method", name.text});
  if (view::Any output = p.output().ty()) {
    const Node& ty = *output;
    if (ty.kind != NodeKind::TypeTuple || !ty.children.empty()) return fail_spanning(out, ty, Diag::DropMustReturnUnit);
  }
  // The parameters, receiver included, the variadic part (`args: ...`) left out.
  view::FnParams params = p.params();
  const Node* first = nullptr;
  const Node* last = nullptr;
  std::size_t count = 0;
  if (view::Receiver receiver = params.receiver()) {
    first = last = receiver.node();
    ++count;
  }
  for (view::FnArg arg : params.args()) {
    if (arg.variadic()) continue;
    if (!first) first = arg.node();
    last = arg.node();
    ++count;
  }
  if (count == 0) {
    out = error_spanning(params->token.open_span, params->token.close_span, Diag::DropMustTakePinSelf);
    return true;
  }
  if (count > 1) {
    out = error_spanning(first->first_span(), last->last_span(), Diag::DropMustTakePinSelf);
    return true;
  }
  if (!is_pinned_self(*first)) return fail_spanning(out, *first, Diag::DropMustTakePinSelf);
  if (p.unsafe_kw()) return fail_at(out, p.unsafe_kw()->token.span, Diag::UnsafeDropMethod);
  return false;
}

// The item check, the duplicate test left to the caller.
bool item_error(const Node& item, SyntaxError& out) {
  switch (item.kind) {
    case NodeKind::ImplItemConst:
      return fail_spanning(out, item, Diag::NotAMember, {"const", view::ImplItemConst(item).name()->token.text});
    case NodeKind::ImplItemType:
      return fail_spanning(out, item, Diag::NotAMember, {"type", view::ImplItemType(item).name()->token.text});
    case NodeKind::ImplItemFn: {
      view::ImplItemFn method(item);
      // `fn drop(..);` has nothing to move into the generated function.
      if (!method.sig() || !method.block()) return fail_spanning(out, item, Diag::FnWithoutBody);
      return sig_error(*method.sig(), out);
    }
    default:
      // Macro invocations and unparsed items: nothing of them can be checked.
      return fail_spanning(out, item, Diag::UnexpectedPinnedDropItem);
  }
}

bool impl_error(const Node& item, std::vector<GatedError>* gated, SyntaxError& out) {
  view::ItemImpl p(item);
  if (const Node* dup = find_attribute(item, "pinned_drop"))
    return fail_spanning(out, *dup, Diag::DuplicateAttribute, {"pinned_drop"});
  view::Any trait = p.trait_path();
  if (!trait) return fail_spanning(out, *p.self_ty(), Diag::OnlyOnPinnedDrop);
  if (!utils::path_is_ident(*trait, "PinnedDrop")) return fail_spanning(out, *trait, Diag::OnlyOnPinnedDrop);
  if (view::Any unsafe_kw = p.unsafe_kw()) return fail_at(out, unsafe_kw->token.span, Diag::UnsafeTraitImpl);
  auto items = p.body().items();
  if (items.empty()) return fail_spanning(out, item, Diag::MissingDrop);
  const Node& self_ty = *p.self_ty();
  if (utils::without_type_groups(self_ty).kind != NodeKind::TypePath)
    return fail_spanning(out, self_ty, Diag::UnsupportedSelfType);
  // Without `#[cfg]`, every item before a second `drop` is a `drop` that
  // passed, so "an earlier plain `drop`" is "not at position 0" there.
  bool plain_drop = false;
  std::size_t position = 0;
  SyntaxError error;
  for (view::Any impl_item : items) {
    bool bad = item_error(*impl_item, error);
    if (is_cfg_gated(*impl_item)) {
      if (bad && gated) gated->push_back({position, error});
    } else {
      if (bad) {
        out = std::move(error);
        return true;
      }
      if (plain_drop) return fail_spanning(out, *impl_item, Diag::DuplicateDrop);
      plain_drop = true;
    }
    ++position;
  }
  return false;
}

}  // namespace

bool is_cfg_gated(const Node& impl_item) { return find_attribute(impl_item, "cfg") != nullptr; }

Status validate_impl(const Node& item, std::vector<GatedError>* gated) {
  SyntaxError error;
  if (impl_error(item, gated, error)) return error;
  return std::nullopt;
}

Status validate_sig(const Node& sig) {
  SyntaxError error;
  if (sig_error(sig, error)) return error;
  return std::nullopt;
}

}  // namespace fastmoor::pinned_drop
