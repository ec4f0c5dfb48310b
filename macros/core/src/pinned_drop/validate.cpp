#include "pinned_drop/validate.h"

#include <string>
#include <vector>

#include "syntax/views.h"
#include "utils/attrs.h"
#include "utils/replace_receiver.h"

namespace fastmoor::pinned_drop {

using namespace syntax;
namespace view = syntax::view;

namespace {

// An error spanning a node from its first to its last token.
SyntaxError spanning(const Node& n, Diag d, std::initializer_list<std::string_view> args = {}) {
  return error_spanning(n.first_span(), n.last_span(), d, args);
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

// The parameters of a FnParams group, receiver included, the variadic part
// (`args: ...`) left out.
std::vector<const Node*> fn_inputs(view::FnParams params) {
  std::vector<const Node*> out;
  if (view::Receiver receiver = params.receiver()) out.push_back(receiver.node());
  for (view::FnArg arg : params.args())
    if (!arg.variadic()) out.push_back(arg.node());
  return out;
}

// The item check, the duplicate test left to the caller.
Status validate_item(const Node& item) {
  switch (item.kind) {
    case NodeKind::ImplItemConst:
      return spanning(item, Diag::NotAMember, {"const", view::ImplItemConst(item).name()->token.text});
    case NodeKind::ImplItemType:
      return spanning(item, Diag::NotAMember, {"type", view::ImplItemType(item).name()->token.text});
    case NodeKind::ImplItemFn: {
      view::ImplItemFn method(item);
      // `fn drop(..);` has nothing to move into the generated function.
      if (!method.sig() || !method.block()) return spanning(item, Diag::FnWithoutBody);
      return validate_sig(*method.sig());
    }
    default:
      // Macro invocations and unparsed items: nothing of them can be checked.
      return spanning(item, Diag::UnexpectedPinnedDropItem);
  }
}

}  // namespace

bool is_cfg_gated(const Node& impl_item) {
  return utils::SliceExt::find(utils::attributes_of(impl_item), "cfg") != nullptr;
}

Status validate_impl(const Node& item, std::vector<GatedError>* gated) {
  view::ItemImpl p(item);
  if (const Node* dup = utils::SliceExt::find(utils::attributes_of(item), "pinned_drop"))
    return spanning(*dup, Diag::DuplicateAttribute, {"pinned_drop"});
  if (!p.trait_path()) return spanning(*p.self_ty(), Diag::OnlyOnPinnedDrop);
  if (!utils::path_is_ident(*p.trait_path(), "PinnedDrop")) return spanning(*p.trait_path(), Diag::OnlyOnPinnedDrop);
  if (p.unsafe_kw()) return error_at(p.unsafe_kw()->token.span, Diag::UnsafeTraitImpl);
  auto items = p.body().items();
  if (items.empty()) return spanning(item, Diag::MissingDrop);
  if (utils::without_type_groups(*p.self_ty()).kind != NodeKind::TypePath)
    return spanning(*p.self_ty(), Diag::UnsupportedSelfType);
  // Without `#[cfg]`, every item before a second `drop` is a `drop` that
  // passed, so "an earlier plain `drop`" is "not at position 0" there.
  bool plain_drop = false;
  std::size_t position = 0;
  for (view::Any impl_item : items) {
    Status error = validate_item(*impl_item);
    if (is_cfg_gated(*impl_item)) {
      if (error && gated) gated->push_back({position, *error});
    } else {
      if (error) return error;
      if (plain_drop) return spanning(*impl_item, Diag::DuplicateDrop);
      plain_drop = true;
    }
    ++position;
  }
  return std::nullopt;
}

Status validate_sig(const Node& sig) {
  view::Signature p(sig);
  const TokenTree& name = p.name()->token;
  if (name.text != "drop")
    return error_at(name.span, Diag::NotAMember, {"method", name.text});
  if (view::Any output = p.output().ty()) {
    const Node& ty = *output;
    if (ty.kind != NodeKind::TypeTuple || !ty.children.empty())
      return spanning(ty, Diag::DropMustReturnUnit);
  }
  view::FnParams params = p.params();
  std::vector<const Node*> inputs = fn_inputs(params);
  if (inputs.empty()) return error_spanning(params->token.open_span, params->token.close_span, Diag::DropMustTakePinSelf);
  if (inputs.size() > 1) return error_spanning(inputs.front()->first_span(), inputs.back()->last_span(), Diag::DropMustTakePinSelf);
  if (!is_pinned_self(*inputs[0])) return spanning(*inputs[0], Diag::DropMustTakePinSelf);
  if (p.unsafe_kw()) return error_at(p.unsafe_kw()->token.span, Diag::UnsafeDropMethod);
  return std::nullopt;
}

}  // namespace fastmoor::pinned_drop
