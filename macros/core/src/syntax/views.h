// Typed views of syntax nodes, generated from node_kinds.def: `Field(node).ty()`,
// `ItemImpl(node).self_ty()`. A view is one pointer to a node of its kind and
// finds a named part by scanning the node's (short) child list for the slot's
// kind, category or token, as the kind's entry in the table says.
//
// Every view comes in a const and a mutable form: `view::Field` reads a
// `const Node`, `view::FieldMut` a `Node` whose parts it hands out mutable.
// Slots return views as well: the view of the part's kind (`ItemStruct::
// generics()` is a `Generics` view) or `Any`, a view of a node of any kind
// (`Field::ty()`, any type). A view dereferences to its node (`*v`, `v->`);
// an `Opt` slot's view is null when the part is absent, and tests false. A
// `One` or `First` slot that is missing is an internal error. `Many` slots
// are ranges.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "syntax/node.h"

// The accessors are one pointer step or a short scan: always inlined, so that
// even an unoptimised build emits no function per view and slot.
#if !defined(FASTMOOR_VIEW_INLINE) && defined(__GNUC__)
#define FASTMOOR_VIEW_INLINE [[gnu::always_inline]] inline
#elif !defined(FASTMOOR_VIEW_INLINE)
#define FASTMOOR_VIEW_INLINE inline
#endif

namespace fastmoor::syntax::view {

namespace detail {

// Raises the internal error for a required part that the node lacks.
[[noreturn]] void missing_slot(NodeKind kind, const char* slot);
// Raises the internal error for a view made over a node of another kind.
[[noreturn]] void wrong_kind(NodeKind expected, NodeKind actual);

// Tag of the constructors that take a node already known to fit (or null).
struct Unchecked {};
inline constexpr Unchecked unchecked{};

template <class N>
N* find_kind(N& n, NodeKind k) {
  for (N& c : n.children)
    if (c.kind == k) return &c;
  return nullptr;
}
template <class N>
N* find_cat(N& n, NodeCategory cat) {
  for (N& c : n.children)
    if (node_category(c.kind) == cat) return &c;
  return nullptr;
}
template <class N>
N* find_ident(N& n) {
  for (N& c : n.children)
    if (c.is_token() && c.token.is_ident()) return &c;
  return nullptr;
}
template <class N>
N* find_word(N& n, std::string_view word) {
  for (N& c : n.children)
    if (c.is_ident(word)) return &c;
  return nullptr;
}
template <class N>
N* find_after(N& n, std::string_view word) {
  for (std::size_t i = 0; i + 1 < n.children.size(); ++i)
    if (n.children[i].is_ident(word)) return &n.children[i + 1];
  return nullptr;
}
template <class N>
N* find_punct(N& n, char ch) {
  for (N& c : n.children)
    if (c.is_punct(ch)) return &c;
  return nullptr;
}
template <class N>
N* find_group(N& n) {
  for (N& c : n.children)
    if (c.is_token() && c.token.is_group()) return &c;
  return nullptr;
}
template <class N>
N* need(N* p, NodeKind kind, const char* slot) {
  if (!p) missing_slot(kind, slot);
  return p;
}

struct KindIs {
  NodeKind kind;
  FASTMOOR_VIEW_INLINE bool operator()(const Node& n) const { return n.kind == kind; }
};
struct CategoryIs {
  NodeCategory category;
  FASTMOOR_VIEW_INLINE bool operator()(const Node& n) const { return node_category(n.kind) == category; }
};

}  // namespace detail

// A view of a node of any kind; `N` is `const Node` or `Node`.
template <class N>
class AnyT {
 public:
  AnyT() = default;
  FASTMOOR_VIEW_INLINE AnyT(N& n) : n_(&n) {}  // NOLINT: any node is a node of any kind
  FASTMOOR_VIEW_INLINE AnyT(N* n, detail::Unchecked) : n_(n) {}
  // A mutable view reads as a const one.
  template <class M, class = std::enable_if_t<std::is_same_v<N, const M>>>
  FASTMOOR_VIEW_INLINE AnyT(const AnyT<M>& other) : n_(other.node()) {}

  FASTMOOR_VIEW_INLINE explicit operator bool() const { return n_ != nullptr; }
  FASTMOOR_VIEW_INLINE N& operator*() const { return *n_; }
  FASTMOOR_VIEW_INLINE N* operator->() const { return n_; }
  FASTMOOR_VIEW_INLINE N* node() const { return n_; }

 protected:
  N* n_ = nullptr;
};

// The children of a node that match a slot, in source order, as views `V`.
template <class N, class V, class Match>
class Children {
 public:
  class iterator {
   public:
    FASTMOOR_VIEW_INLINE iterator(N* at, N* end, Match match) : at_(at), end_(end), match_(match) { skip(); }
    FASTMOOR_VIEW_INLINE V operator*() const { return V(at_, detail::unchecked); }
    FASTMOOR_VIEW_INLINE iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    FASTMOOR_VIEW_INLINE bool operator==(const iterator& o) const { return at_ == o.at_; }
    FASTMOOR_VIEW_INLINE bool operator!=(const iterator& o) const { return at_ != o.at_; }

   private:
    FASTMOOR_VIEW_INLINE void skip() {
      while (at_ != end_ && !match_(*at_)) ++at_;
    }
    N* at_;
    N* end_;
    Match match_;
  };

  FASTMOOR_VIEW_INLINE Children(N& n, Match match) : begin_(n.children.data()), end_(begin_ + n.children.size()), match_(match) {}
  FASTMOOR_VIEW_INLINE iterator begin() const { return iterator(begin_, end_, match_); }
  FASTMOOR_VIEW_INLINE iterator end() const { return iterator(end_, end_, match_); }
  FASTMOOR_VIEW_INLINE bool empty() const { return begin() == end(); }
  std::size_t size() const {
    std::size_t count = 0;
    for (iterator it = begin(); it != end(); ++it) ++count;
    return count;
  }
  // The first match; the range must not be empty.
  FASTMOOR_VIEW_INLINE V front() const { return *begin(); }
  // The last match; the range must not be empty.
  V back() const {
    iterator last = begin();
    for (iterator it = begin(); it != end(); ++it) last = it;
    return *last;
  }
  std::vector<V> to_vector() const {
    std::vector<V> out;
    for (V v : *this) out.push_back(v);
    return out;
  }

 private:
  N* begin_;
  N* end_;
  Match match_;
};

#define FASTMOOR_KIND(name, category, slots) \
  template <class N>                         \
  class name##T;
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND

// The slot accessors, by count and lookup.
#define FASTMOOR_VIEW_FIND_Kind(arg) detail::find_kind(**this, NodeKind::arg)
#define FASTMOOR_VIEW_FIND_Cat(arg) detail::find_cat(**this, NodeCategory::arg)
#define FASTMOOR_VIEW_FIND_Ident(arg) detail::find_ident(**this)
#define FASTMOOR_VIEW_FIND_Word(arg) detail::find_word(**this, arg)
#define FASTMOOR_VIEW_FIND_After(arg) detail::find_after(**this, arg)
#define FASTMOOR_VIEW_FIND_Punct(arg) detail::find_punct(**this, arg)
#define FASTMOOR_VIEW_FIND_Group(arg) detail::find_group(**this)
#define FASTMOOR_VIEW_TYPE_Kind(arg) arg##T<N>
#define FASTMOOR_VIEW_TYPE_Cat(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_Ident(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_Word(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_After(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_Punct(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_Group(arg) AnyT<N>
#define FASTMOOR_VIEW_MATCH_Kind(arg) detail::KindIs{NodeKind::arg}
#define FASTMOOR_VIEW_MATCH_Cat(arg) detail::CategoryIs{NodeCategory::arg}
#define FASTMOOR_VIEW_SLOT_One(slot, find, arg)                                                    \
  FASTMOOR_VIEW_INLINE FASTMOOR_VIEW_TYPE_##find(arg) slot() const {                               \
    return FASTMOOR_VIEW_TYPE_##find(arg)(detail::need(FASTMOOR_VIEW_FIND_##find(arg), this->kKind, #slot), \
                                          detail::unchecked);                                      \
  }
#define FASTMOOR_VIEW_SLOT_First(slot, find, arg) FASTMOOR_VIEW_SLOT_One(slot, find, arg)
#define FASTMOOR_VIEW_SLOT_Opt(slot, find, arg) \
  FASTMOOR_VIEW_INLINE FASTMOOR_VIEW_TYPE_##find(arg) slot() const { \
    return FASTMOOR_VIEW_TYPE_##find(arg)(FASTMOOR_VIEW_FIND_##find(arg), detail::unchecked); \
  }
#define FASTMOOR_VIEW_SLOT_Many(slot, find, arg)                                                   \
  FASTMOOR_VIEW_INLINE Children<N, FASTMOOR_VIEW_TYPE_##find(arg), decltype(FASTMOOR_VIEW_MATCH_##find(arg))> slot() const { \
    return {**this, FASTMOOR_VIEW_MATCH_##find(arg)};                                              \
  }
// Hand-written lookups: declared here, defined in views.cpp.
#define FASTMOOR_VIEW_SLOT_One_Custom(slot, arg) arg##T<N> slot() const;
#define FASTMOOR_VIEW_SLOT_Opt_Custom(slot, arg) arg##T<N> slot() const;
#define FASTMOOR_VIEW_SLOT_CUSTOM_Custom(count, slot, arg) FASTMOOR_VIEW_SLOT_##count##_Custom(slot, arg)
#define FASTMOOR_VIEW_SLOT_CUSTOM_Kind(count, slot, arg) FASTMOOR_VIEW_SLOT_##count(slot, Kind, arg)
#define FASTMOOR_VIEW_SLOT_CUSTOM_Cat(count, slot, arg) FASTMOOR_VIEW_SLOT_##count(slot, Cat, arg)
#define FASTMOOR_VIEW_SLOT_CUSTOM_Ident(count, slot, arg) FASTMOOR_VIEW_SLOT_##count(slot, Ident, arg)
#define FASTMOOR_VIEW_SLOT_CUSTOM_Word(count, slot, arg) FASTMOOR_VIEW_SLOT_##count(slot, Word, arg)
#define FASTMOOR_VIEW_SLOT_CUSTOM_After(count, slot, arg) FASTMOOR_VIEW_SLOT_##count(slot, After, arg)
#define FASTMOOR_VIEW_SLOT_CUSTOM_Punct(count, slot, arg) FASTMOOR_VIEW_SLOT_##count(slot, Punct, arg)
#define FASTMOOR_VIEW_SLOT_CUSTOM_Group(count, slot, arg) FASTMOOR_VIEW_SLOT_##count(slot, Group, arg)

#define FASTMOOR_SLOT(slot, count, find, arg) FASTMOOR_VIEW_SLOT_CUSTOM_##find(count, slot, arg)
// The view of one kind: made from a node of that kind only (checked), or
// from a slot's lookup, which found one or null.
#define FASTMOOR_KIND(name, category, slots)                                                        \
  template <class N>                                                                                \
  class name##T : public AnyT<N> {                                                                  \
   public:                                                                                          \
    static constexpr NodeKind kKind = NodeKind::name;                                               \
    name##T() = default;                                                                            \
    FASTMOOR_VIEW_INLINE explicit name##T(N& n) : AnyT<N>(&n, detail::unchecked) {                  \
      if (n.kind != kKind) detail::wrong_kind(kKind, n.kind);                                       \
    }                                                                                               \
    FASTMOOR_VIEW_INLINE name##T(N* n, detail::Unchecked) : AnyT<N>(n, detail::unchecked) {}        \
    template <class M, class = std::enable_if_t<std::is_same_v<N, const M>>>                        \
    FASTMOOR_VIEW_INLINE name##T(const name##T<M>& other) : AnyT<N>(other.node(), detail::unchecked) {} \
    slots                                                                                           \
  };                                                                                                \
  using name = name##T<const Node>;                                                                 \
  using name##Mut = name##T<Node>;
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
#undef FASTMOOR_SLOT

using Any = AnyT<const Node>;
using AnyMut = AnyT<Node>;

}  // namespace fastmoor::syntax::view
