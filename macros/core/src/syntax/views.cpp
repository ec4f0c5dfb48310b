// The lookups behind every slot of the views, the hand-written slot lookups of
// node_kinds.def (`Custom`) and the errors of the views.
#include "syntax/views.h"

#include "syntax/error.h"

namespace fastmoor::syntax::view {

namespace detail {

namespace {

// Whether `c` is the child that `how` (without `kRequired`) describes.
bool matches(const Node& c, unsigned how) {
  unsigned arg = how & 0xffffu;
  switch (static_cast<Find>(how >> 16)) {
    case Find::Kind: return static_cast<unsigned>(c.kind) == arg;
    case Find::Cat: return static_cast<unsigned>(node_category(c.kind)) == arg;
    case Find::Ident: return c.is_token() && c.token.is_ident();
    case Find::Punct: return c.is_punct(static_cast<char>(arg));
    case Find::Group: return c.is_token() && c.token.is_group();
  }
  return false;
}

}  // namespace

const Node* lookup(const Node* n, unsigned how) {
  bool required = (how & kRequired) != 0;
  how &= ~kRequired;
  for (const Node& c : n->children)
    if (matches(c, how)) return &c;
  // A required part that the node lacks: validation made it unreachable.
  if (required) unreachable();
  return nullptr;
}

const Node* lookup_word(const Node* n, const char* word, bool after, bool required) {
  const Array<Node>& children = n->children;
  std::size_t count = children.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!children[i].is_ident(word)) continue;
    if (!after) return &children[i];
    if (i + 1 < count) return &children[i + 1];
    break;
  }
  if (required) unreachable();
  return nullptr;
}

const Node* checked(const Node& n, NodeKind k) {
  // A view made over a node of another kind.
  if (n.kind != k) unreachable();
  return &n;
}

const Node* next_match(const Node* parent, const Node* at, unsigned how) {
  const Node* end = parent->children.data() + parent->children.size();
  for (const Node* c = at ? at + 1 : parent->children.data(); c != end; ++c)
    if (matches(*c, how)) return c;
  return nullptr;
}

std::size_t count_matches(const Node* parent, unsigned how) {
  std::size_t count = 0;
  for (const Node& c : parent->children) count += matches(c, how);
  return count;
}

const Node* last_match(const Node* parent, unsigned how) {
  const Node* last = nullptr;
  for (const Node& c : parent->children)
    if (matches(c, how)) last = &c;
  return last;
}

}  // namespace detail

// `#[$m]` with a `$m:meta` fragment holds the path and arguments in an
// AttrContent node of the invisible group, inside the brackets' one: looked
// through, so that a forwarded `#[pin]` reads as `#[pin]`.
template <class N>
AttrContentT<N> AttributeT<N>::meta() const {
  AttrContentT<N> c = content();
  while (c->children.size() == 1 && c->children[0].kind == NodeKind::AttrContent) c = c.inner();
  return c;
}

template <class N>
AnyT<N> ItemStructT<N>::fields() const {
  if (auto named = named_fields()) return named;
  return unnamed_fields();
}

template <class N>
AnyT<N> VariantT<N>::fields() const {
  if (auto named = named_fields()) return named;
  return unnamed_fields();
}

template <class N>
AnyT<N> ItemStaticT<N>::name() const {
  const Node* after = detail::lookup_word(this->n_, "static", true, false);
  if (after && after->is_ident("mut")) after = detail::lookup_word(this->n_, "mut", true, false);
  if (!after) unreachable();
  return AnyT<N>(const_cast<N*>(after), detail::unchecked);
}

#define FASTMOOR_VIEW_INSTANTIATE(N)                    \
  template AttrContentT<N> AttributeT<N>::meta() const; \
  template AnyT<N> ItemStructT<N>::fields() const;      \
  template AnyT<N> VariantT<N>::fields() const;         \
  template AnyT<N> ItemStaticT<N>::name() const;
FASTMOOR_VIEW_INSTANTIATE(const Node)
FASTMOOR_VIEW_INSTANTIATE(Node)
#undef FASTMOOR_VIEW_INSTANTIATE

}  // namespace fastmoor::syntax::view
