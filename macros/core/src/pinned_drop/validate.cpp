#include "pinned_drop/validate.h"

#include <string>
#include <vector>

#include "pinned_drop/impl_parts.h"
#include "utils/attrs.h"
#include "utils/replace_receiver.h"

namespace fastmoor::pinned_drop {

using namespace syntax;

namespace {

constexpr const char* kOnlyOnPinnedDrop = "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait";
constexpr const char* kTakeSelfPin = "method `drop` must take an argument `self: Pin<&mut Self>`";

// An error spanning a node from its first to its last token.
SyntaxError spanning(const Node& n, std::string message) {
  return error_spanning(n.first_span(), n.last_span(), std::move(message));
}

// The path of a plain path type (no qualified self), or null for any other type.
// A `$t:ty` fragment's invisible group around the type is looked through.
const Node* get_ty_path(const Node& type) {
  const Node& ty = utils::without_type_groups(type);
  if (ty.kind != NodeKind::TypePath || ty.child(NodeKind::QSelf)) return nullptr;
  return ty.child(NodeKind::Path);
}

// The only generic argument of an angle-bracketed list, or null for none or several.
const Node* single_angle_arg(const Node& seg) {
  if (seg.children.size() != 2 || seg.children[1].kind != NodeKind::AngleArgs) return nullptr;
  const Node* arg = nullptr;
  for (const Node& c : seg.children[1].children) {
    if (c.is_token()) continue;
    if (arg) return nullptr;
    arg = &c;
  }
  return arg;
}

// Whether a receiver is `self: ...Pin<&mut Self>` (possibly `mut self`).
bool is_pinned_self(const Node& param) {
  if (param.kind != NodeKind::Receiver) return false;
  const Node* ty = receiver_type(param);
  const Node* path = ty ? get_ty_path(*ty) : nullptr;
  if (!path) return false;
  const Node& last = path->children.back();
  if (last.kind != NodeKind::PathSegment || !last.children[0].is_ident("Pin")) return false;
  const Node* arg = single_angle_arg(last);
  if (arg) arg = &utils::without_type_groups(*arg);
  if (!arg || arg->kind != NodeKind::TypeRef) return false;
  bool is_mut = false;
  for (const Node& c : arg->children)
    if (c.is_ident("mut")) is_mut = true;
  const Node* referent = is_mut ? get_ty_path(arg->children.back()) : nullptr;
  return referent && utils::path_is_ident(*referent, "Self");
}

// The name token of a const or type item, the one after its keyword.
const Node& item_name_after(const Node& item, std::string_view keyword) {
  for (std::size_t i = 0; i + 1 < item.children.size(); ++i)
    if (item.children[i].is_ident(keyword)) return item.children[i + 1];
  unreachable();
}

// The item check for the item at `position` of the block.
Status validate_item(const Node& item, std::size_t position) {
  switch (item.kind) {
    case NodeKind::ImplItemConst:
      return spanning(item, "const `" + item_name_after(item, "const").token.text +
                                "` is not a member of trait `PinnedDrop`");
    case NodeKind::ImplItemType:
      return spanning(item, "type `" + item_name_after(item, "type").token.text +
                                "` is not a member of trait `PinnedDrop`");
    case NodeKind::ImplItemFn: {
      const Node* sig = fn_signature(item);
      // `fn drop(..);` has nothing to move into the generated function.
      if (!sig || !fn_block(item)) return spanning(item, "associated function in `impl` without body");
      FM_CHECK(validate_sig(*sig));
      if (position != 0) return spanning(item, "duplicate definitions with name `drop`");
      return std::nullopt;
    }
    default:
      // Macro invocations and unparsed items: nothing of them can be checked.
      return spanning(item, "unexpected item in `PinnedDrop` implementation");
  }
}

}  // namespace

Status validate_impl(const Node& item) {
  ConstImplParts p = impl_parts(item);
  if (const Node* dup = utils::SliceExt::find(utils::attributes_of(item), "pinned_drop"))
    return spanning(*dup, "duplicate #[pinned_drop] attribute");
  if (!p.trait_path) return spanning(*p.self_ty, kOnlyOnPinnedDrop);
  if (!utils::path_is_ident(*p.trait_path, "PinnedDrop")) return spanning(*p.trait_path, kOnlyOnPinnedDrop);
  if (p.unsafe_kw) return error_at(p.unsafe_kw->token.span, "implementing the trait `PinnedDrop` is not unsafe");
  std::vector<const Node*> items = impl_items(*p.body);
  if (items.empty()) return spanning(item, "not all trait items implemented, missing: `drop`");
  if (utils::without_type_groups(*p.self_ty).kind != NodeKind::TypePath)
    return spanning(*p.self_ty, "implementing the trait `PinnedDrop` on this type is unsupported");
  for (std::size_t i = 0; i < items.size(); ++i) FM_CHECK(validate_item(*items[i], i));
  return std::nullopt;
}

Status validate_sig(const Node& sig) {
  ConstSigParts p = sig_parts(sig);
  if (p.name->token.text != "drop")
    return error_at(p.name->token.span, "method `" + p.name->token.text + "` is not a member of trait `PinnedDrop`");
  if (!p.output->empty()) {
    const Node& ty = p.output->children.back();
    if (ty.kind != NodeKind::TypeTuple || !ty.children.empty())
      return spanning(ty, "method `drop` must return the unit type");
  }
  std::vector<const Node*> inputs = fn_inputs(*p.params);
  if (inputs.empty()) return error_spanning(p.params->token.open_span, p.params->token.close_span, kTakeSelfPin);
  if (inputs.size() > 1) return error_spanning(inputs.front()->first_span(), inputs.back()->last_span(), kTakeSelfPin);
  if (!is_pinned_self(*inputs[0])) return spanning(*inputs[0], kTakeSelfPin);
  if (p.unsafe_kw) return error_at(p.unsafe_kw->token.span, "implementing the method `drop` is not unsafe");
  return std::nullopt;
}

}  // namespace fastmoor::pinned_drop
