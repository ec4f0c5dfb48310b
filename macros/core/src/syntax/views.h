// Typed views of syntax nodes, generated from node_kinds.def: `Field(node).ty()`,
// `ItemImpl(node).self_ty()`. A view is one pointer to a node of its kind and
// finds a named part by scanning the node's (short) child list for the slot's
// kind, category or token, as the kind's entry in the table says.
//
// Every view comes in a const and a mutable form: `view::Field` reads a
// `const Node`, `view::FieldMut` a `Node` whose parts it hands out mutable
// (`view::FieldT<N>` names the one for `N`, `const Node` or `Node`). Slots
// return views as well: the view of the part's kind (`ItemStruct::
// generics()` is a `Generics` view) or `Any`, a view of a node of any kind
// (`Field::ty()`, any type). A view dereferences to its node (`*v`, `v->`);
// an `Opt` slot's view is null when the part is absent, and tests false. A
// `One` or `First` slot that is missing is an internal error. `Many` slots
// are ranges.
//
// Every accessor is one call of a lookup in views.cpp with the slot described
// by a constant, so that an unoptimised build emits a few instructions per
// accessor it uses and nothing per kind. The views are class templates over
// the node's constness, each member a one-liner: a template costs a file that
// includes this header nothing until it is used, where some three hundred
// plain classes, each with its accessors, would cost every includer the
// parsing of all of them (measured: half again the time of node.h alone).
#pragma once

#include <cstddef>
#include <type_traits>

#include "syntax/node.h"

// The trivial members (a pointer copied or read) are always inlined: a call
// of its own at every use would cost an unoptimised build more than the copy.
#if defined(__GNUC__)
#define FASTMOOR_VIEW_INLINE [[gnu::always_inline]] inline
#else
#define FASTMOOR_VIEW_INLINE inline
#endif

namespace fastmoor::syntax::view {

namespace detail {

// Tag of the constructors that take a node already known to fit (or null).
struct Unchecked {};
inline constexpr Unchecked unchecked{};

// How a slot finds its child: `Find` in the high bits, the kind, category or
// punctuation character in the low 16, and `kRequired` for a `One` or
// `First` slot, whose absence is an internal error.
enum class Find : unsigned { Kind, Cat, Ident, Punct, Group };
constexpr unsigned kRequired = 1u << 24;
constexpr unsigned how(Find f, unsigned arg) { return static_cast<unsigned>(f) << 16 | arg; }

// The first child of `n` that matches `how`, or null.
const Node* lookup(const Node* n, unsigned how);
// The token child that is the word `word` (or, `after`, the child right
// after it), or null; `required` as above.
const Node* lookup_word(const Node* n, const char* word, bool after, bool required);
// `n` itself when it has the kind `k`; otherwise the internal error.
const Node* checked(const Node& n, NodeKind k);
// The first child of `parent` after `at` (from the first, when `at` is
// null) that matches `how`, or null; and how many children match.
const Node* next_match(const Node* parent, const Node* at, unsigned how);
std::size_t count_matches(const Node* parent, unsigned how);
const Node* last_match(const Node* parent, unsigned how);

}  // namespace detail

// A view of a node of any kind; `N` is `const Node` or `Node`.
template <class N>
class AnyT {
 public:
  using NodeType = N;
  AnyT() = default;
  FASTMOOR_VIEW_INLINE AnyT(N& n) : n_(&n) {}  // NOLINT: any node is a node of any kind
  FASTMOOR_VIEW_INLINE AnyT(N* n, detail::Unchecked) : n_(n) {}
  // A mutable view reads as a const one.
  template <class M, class = std::enable_if_t<std::is_same_v<N, const M>>>
  FASTMOOR_VIEW_INLINE AnyT(const AnyT<M>& other) : n_(other.node()) {}  // NOLINT: implicit by design

  FASTMOOR_VIEW_INLINE explicit operator bool() const { return n_ != nullptr; }
  FASTMOOR_VIEW_INLINE N& operator*() const { return *n_; }
  FASTMOOR_VIEW_INLINE N* operator->() const { return n_; }
  FASTMOOR_VIEW_INLINE N* node() const { return n_; }

 protected:
  N* n_ = nullptr;
};

using Any = AnyT<const Node>;
using AnyMut = AnyT<Node>;

// The children of a node that match a slot, in source order, as views `V`.
template <class V>
class Children {
  using N = typename V::NodeType;

 public:
  class iterator {
   public:
    iterator(const Node* parent, const Node* at, unsigned how) : parent_(parent), at_(at), how_(how) {}
    V operator*() const { return V(const_cast<N*>(at_), detail::unchecked); }
    iterator& operator++() {
      at_ = detail::next_match(parent_, at_, how_);
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }
    bool operator!=(const iterator& o) const { return at_ != o.at_; }

   private:
    const Node* parent_;
    const Node* at_;
    unsigned how_;
  };

  Children(const Node* parent, unsigned how) : parent_(parent), how_(how) {}
  iterator begin() const { return iterator(parent_, detail::next_match(parent_, nullptr, how_), how_); }
  iterator end() const { return iterator(parent_, nullptr, how_); }
  bool empty() const { return detail::next_match(parent_, nullptr, how_) == nullptr; }
  std::size_t size() const { return detail::count_matches(parent_, how_); }
  // The first match; the range must not be empty.
  V front() const { return V(const_cast<N*>(detail::next_match(parent_, nullptr, how_)), detail::unchecked); }
  // The last match; the range must not be empty.
  V back() const { return V(const_cast<N*>(detail::last_match(parent_, how_)), detail::unchecked); }
  syntax::Array<V> to_vector() const {
    syntax::Array<V> out;
    for (V v : *this) out.push_back(v);
    return out;
  }

 private:
  const Node* parent_;
  unsigned how_;
};

#define FASTMOOR_KIND(name, category, slots) \
  template <class N>                         \
  class name##T;
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND

// A slot's lookup, by count and find: one call with the slot described by a constant.
#define FASTMOOR_VIEW_REQ_One detail::kRequired
#define FASTMOOR_VIEW_REQ_First detail::kRequired
#define FASTMOOR_VIEW_REQ_Opt 0u
#define FASTMOOR_VIEW_HOW_Kind(arg) detail::how(detail::Find::Kind, static_cast<unsigned>(NodeKind::arg))
#define FASTMOOR_VIEW_HOW_Cat(arg) detail::how(detail::Find::Cat, static_cast<unsigned>(NodeCategory::arg))
#define FASTMOOR_VIEW_HOW_Ident(arg) detail::how(detail::Find::Ident, 0)
#define FASTMOOR_VIEW_HOW_Punct(arg) detail::how(detail::Find::Punct, static_cast<unsigned char>(arg))
#define FASTMOOR_VIEW_HOW_Group(arg) detail::how(detail::Find::Group, 0)
#define FASTMOOR_VIEW_FIND_Kind(count, arg) detail::lookup(this->n_, FASTMOOR_VIEW_HOW_Kind(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Cat(count, arg) detail::lookup(this->n_, FASTMOOR_VIEW_HOW_Cat(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Ident(count, arg) detail::lookup(this->n_, FASTMOOR_VIEW_HOW_Ident(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Punct(count, arg) detail::lookup(this->n_, FASTMOOR_VIEW_HOW_Punct(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Group(count, arg) detail::lookup(this->n_, FASTMOOR_VIEW_HOW_Group(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Word(count, arg) detail::lookup_word(this->n_, arg, false, FASTMOOR_VIEW_REQ_##count != 0)
#define FASTMOOR_VIEW_FIND_After(count, arg) detail::lookup_word(this->n_, arg, true, FASTMOOR_VIEW_REQ_##count != 0)
#define FASTMOOR_VIEW_TYPE_Kind(arg) arg##T<N>
#define FASTMOOR_VIEW_TYPE_Cat(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_Ident(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_Word(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_After(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_Punct(arg) AnyT<N>
#define FASTMOOR_VIEW_TYPE_Group(arg) AnyT<N>
#define FASTMOOR_VIEW_SLOT_One(slot, find, arg)                                                   \
  FASTMOOR_VIEW_TYPE_##find(arg) slot() const {                                                   \
    return FASTMOOR_VIEW_TYPE_##find(arg)(const_cast<N*>(FASTMOOR_VIEW_FIND_##find(One, arg)), detail::unchecked); \
  }
#define FASTMOOR_VIEW_SLOT_First(slot, find, arg)                                                 \
  FASTMOOR_VIEW_TYPE_##find(arg) slot() const {                                                   \
    return FASTMOOR_VIEW_TYPE_##find(arg)(const_cast<N*>(FASTMOOR_VIEW_FIND_##find(First, arg)), detail::unchecked); \
  }
#define FASTMOOR_VIEW_SLOT_Opt(slot, find, arg)                                                   \
  FASTMOOR_VIEW_TYPE_##find(arg) slot() const {                                                   \
    return FASTMOOR_VIEW_TYPE_##find(arg)(const_cast<N*>(FASTMOOR_VIEW_FIND_##find(Opt, arg)), detail::unchecked); \
  }
#define FASTMOOR_VIEW_SLOT_Many(slot, find, arg) \
  Children<FASTMOOR_VIEW_TYPE_##find(arg)> slot() const { return {this->n_, FASTMOOR_VIEW_HOW_##find(arg)}; }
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
    explicit name##T(N& n) : AnyT<N>(const_cast<N*>(detail::checked(n, kKind)), detail::unchecked) {} \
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

}  // namespace fastmoor::syntax::view
