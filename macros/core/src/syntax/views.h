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
// The views are plain classes, and every accessor is one call of a lookup in
// views.cpp with the slot's description as a constant: an unoptimised build
// emits a few instructions per accessor it uses, and nothing per kind.
#pragma once

#include <cstddef>
#include <vector>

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

class AnyMut;

// A view of a node of any kind.
class Any {
 public:
  using NodeType = const Node;
  Any() = default;
  Any(const Node& n) : n_(&n) {}  // NOLINT: any node is a node of any kind
  FASTMOOR_VIEW_INLINE Any(const Node* n, detail::Unchecked) : n_(n) {}
  // A mutable view reads as a const one.
  Any(const AnyMut& other);  // NOLINT: implicit by design

  FASTMOOR_VIEW_INLINE explicit operator bool() const { return n_ != nullptr; }
  FASTMOOR_VIEW_INLINE const Node& operator*() const { return *n_; }
  FASTMOOR_VIEW_INLINE const Node* operator->() const { return n_; }
  FASTMOOR_VIEW_INLINE const Node* node() const { return n_; }

 protected:
  const Node* n_ = nullptr;
};

// A view of a node of any kind whose parts it hands out mutable.
class AnyMut {
 public:
  using NodeType = Node;
  AnyMut() = default;
  AnyMut(Node& n) : n_(&n) {}  // NOLINT: any node is a node of any kind
  FASTMOOR_VIEW_INLINE AnyMut(Node* n, detail::Unchecked) : n_(n) {}

  FASTMOOR_VIEW_INLINE explicit operator bool() const { return n_ != nullptr; }
  FASTMOOR_VIEW_INLINE Node& operator*() const { return *n_; }
  FASTMOOR_VIEW_INLINE Node* operator->() const { return n_; }
  FASTMOOR_VIEW_INLINE Node* node() const { return n_; }

 protected:
  Node* n_ = nullptr;
};

inline Any::Any(const AnyMut& other) : n_(other.node()) {}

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
  std::vector<V> to_vector() const {
    std::vector<V> out;
    for (V v : *this) out.push_back(v);
    return out;
  }

 private:
  const Node* parent_;
  unsigned how_;
};

#define FASTMOOR_KIND(name, category, slots) \
  class name;                                \
  class name##Mut;
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND

// The declarations of the slot accessors: the type each returns, const and mutable.
#define FASTMOOR_VIEW_TYPE_Kind(arg) arg
#define FASTMOOR_VIEW_TYPE_Cat(arg) Any
#define FASTMOOR_VIEW_TYPE_Ident(arg) Any
#define FASTMOOR_VIEW_TYPE_Word(arg) Any
#define FASTMOOR_VIEW_TYPE_After(arg) Any
#define FASTMOOR_VIEW_TYPE_Punct(arg) Any
#define FASTMOOR_VIEW_TYPE_Group(arg) Any
#define FASTMOOR_VIEW_TYPE_Custom(arg) arg
#define FASTMOOR_VIEW_MUT_Kind(arg) arg##Mut
#define FASTMOOR_VIEW_MUT_Cat(arg) AnyMut
#define FASTMOOR_VIEW_MUT_Ident(arg) AnyMut
#define FASTMOOR_VIEW_MUT_Word(arg) AnyMut
#define FASTMOOR_VIEW_MUT_After(arg) AnyMut
#define FASTMOOR_VIEW_MUT_Punct(arg) AnyMut
#define FASTMOOR_VIEW_MUT_Group(arg) AnyMut
#define FASTMOOR_VIEW_MUT_Custom(arg) arg##Mut
#define FASTMOOR_VIEW_DECL_One(slot, type) type slot() const;
#define FASTMOOR_VIEW_DECL_First(slot, type) type slot() const;
#define FASTMOOR_VIEW_DECL_Opt(slot, type) type slot() const;
#define FASTMOOR_VIEW_DECL_Many(slot, type) Children<type> slot() const;

// The view of one kind: made from a node of that kind only (checked), or
// from a slot's lookup, which found one or null.
#define FASTMOOR_SLOT(kind, slot, count, find, arg) FASTMOOR_VIEW_DECL_##count(slot, FASTMOOR_VIEW_TYPE_##find(arg))
#define FASTMOOR_KIND(name, category, slots)                                                   \
  class name : public Any {                                                                    \
   public:                                                                                     \
    static constexpr NodeKind kKind = NodeKind::name;                                          \
    name() = default;                                                                          \
    explicit name(const Node& n) : Any(detail::checked(n, kKind), detail::unchecked) {}        \
    FASTMOOR_VIEW_INLINE name(const Node* n, detail::Unchecked) : Any(n, detail::unchecked) {}                    \
    name(const name##Mut& other); /* NOLINT: a mutable view reads as a const one */            \
    slots                                                                                      \
  };
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
#undef FASTMOOR_SLOT

#define FASTMOOR_SLOT(kind, slot, count, find, arg) FASTMOOR_VIEW_DECL_##count(slot, FASTMOOR_VIEW_MUT_##find(arg))
#define FASTMOOR_KIND(name, category, slots)                                                           \
  class name##Mut : public AnyMut {                                                                    \
   public:                                                                                             \
    static constexpr NodeKind kKind = NodeKind::name;                                                  \
    name##Mut() = default;                                                                             \
    explicit name##Mut(Node& n) : AnyMut(const_cast<Node*>(detail::checked(n, kKind)), detail::unchecked) {} \
    FASTMOOR_VIEW_INLINE name##Mut(Node* n, detail::Unchecked) : AnyMut(n, detail::unchecked) {}                          \
    slots                                                                                              \
  };
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
#undef FASTMOOR_SLOT

namespace detail {

// The view type for `N` (`const Node` or `Node`) of a const and mutable pair.
template <class N, class Const, class Mut>
struct Pick {
  using type = Mut;
};
template <class Const, class Mut>
struct Pick<const Node, Const, Mut> {
  using type = Const;
};

}  // namespace detail

// `view::FieldT<N>`: the view of a kind for `N`, `const Node` or `Node`, for
// code written once for both.
template <class N>
using AnyT = typename detail::Pick<N, Any, AnyMut>::type;
#define FASTMOOR_KIND(name, category, slots) \
  template <class N>                         \
  using name##T = typename detail::Pick<N, name, name##Mut>::type;
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND

// ---- only implementation details below this point ---------------------------

#define FASTMOOR_KIND(name, category, slots) \
  inline name::name(const name##Mut& other) : Any(other.node(), detail::unchecked) {}
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND

// A slot's lookup, by count and find.
#define FASTMOOR_VIEW_REQ_One detail::kRequired
#define FASTMOOR_VIEW_REQ_First detail::kRequired
#define FASTMOOR_VIEW_REQ_Opt 0u
#define FASTMOOR_VIEW_REQ_Many 0u
#define FASTMOOR_VIEW_HOW_Kind(arg) detail::how(detail::Find::Kind, static_cast<unsigned>(NodeKind::arg))
#define FASTMOOR_VIEW_HOW_Cat(arg) detail::how(detail::Find::Cat, static_cast<unsigned>(NodeCategory::arg))
#define FASTMOOR_VIEW_HOW_Ident(arg) detail::how(detail::Find::Ident, 0)
#define FASTMOOR_VIEW_HOW_Punct(arg) detail::how(detail::Find::Punct, static_cast<unsigned char>(arg))
#define FASTMOOR_VIEW_HOW_Group(arg) detail::how(detail::Find::Group, 0)
#define FASTMOOR_VIEW_FIND_Kind(count, arg) detail::lookup(n_, FASTMOOR_VIEW_HOW_Kind(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Cat(count, arg) detail::lookup(n_, FASTMOOR_VIEW_HOW_Cat(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Ident(count, arg) detail::lookup(n_, FASTMOOR_VIEW_HOW_Ident(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Punct(count, arg) detail::lookup(n_, FASTMOOR_VIEW_HOW_Punct(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Group(count, arg) detail::lookup(n_, FASTMOOR_VIEW_HOW_Group(arg) | FASTMOOR_VIEW_REQ_##count)
#define FASTMOOR_VIEW_FIND_Word(count, arg) detail::lookup_word(n_, arg, false, FASTMOOR_VIEW_REQ_##count != 0)
#define FASTMOOR_VIEW_FIND_After(count, arg) detail::lookup_word(n_, arg, true, FASTMOOR_VIEW_REQ_##count != 0)

#define FASTMOOR_VIEW_DEF_One(view, slot, type, find, arg) \
  inline type view::slot() const { return type(const_cast<type::NodeType*>(FASTMOOR_VIEW_FIND_##find(One, arg)), detail::unchecked); }
#define FASTMOOR_VIEW_DEF_First(view, slot, type, find, arg) \
  inline type view::slot() const { return type(const_cast<type::NodeType*>(FASTMOOR_VIEW_FIND_##find(First, arg)), detail::unchecked); }
#define FASTMOOR_VIEW_DEF_Opt(view, slot, type, find, arg) \
  inline type view::slot() const { return type(const_cast<type::NodeType*>(FASTMOOR_VIEW_FIND_##find(Opt, arg)), detail::unchecked); }
#define FASTMOOR_VIEW_DEF_Many(view, slot, type, find, arg) \
  inline Children<type> view::slot() const { return Children<type>(n_, FASTMOOR_VIEW_HOW_##find(arg)); }
// Hand-written lookups are defined in views.cpp.
#define FASTMOOR_VIEW_DEF_CUSTOM_Custom(count, view, slot, type, arg)
#define FASTMOOR_VIEW_DEF_CUSTOM_Kind(count, view, slot, type, arg) FASTMOOR_VIEW_DEF_##count(view, slot, type, Kind, arg)
#define FASTMOOR_VIEW_DEF_CUSTOM_Cat(count, view, slot, type, arg) FASTMOOR_VIEW_DEF_##count(view, slot, type, Cat, arg)
#define FASTMOOR_VIEW_DEF_CUSTOM_Ident(count, view, slot, type, arg) FASTMOOR_VIEW_DEF_##count(view, slot, type, Ident, arg)
#define FASTMOOR_VIEW_DEF_CUSTOM_Word(count, view, slot, type, arg) FASTMOOR_VIEW_DEF_##count(view, slot, type, Word, arg)
#define FASTMOOR_VIEW_DEF_CUSTOM_After(count, view, slot, type, arg) FASTMOOR_VIEW_DEF_##count(view, slot, type, After, arg)
#define FASTMOOR_VIEW_DEF_CUSTOM_Punct(count, view, slot, type, arg) FASTMOOR_VIEW_DEF_##count(view, slot, type, Punct, arg)
#define FASTMOOR_VIEW_DEF_CUSTOM_Group(count, view, slot, type, arg) FASTMOOR_VIEW_DEF_##count(view, slot, type, Group, arg)

#define FASTMOOR_KIND(name, category, slots) slots
#define FASTMOOR_SLOT(kind, slot, count, find, arg) \
  FASTMOOR_VIEW_DEF_CUSTOM_##find(count, kind, slot, FASTMOOR_VIEW_TYPE_##find(arg), arg)
#include "syntax/node_kinds.def"
#undef FASTMOOR_SLOT
#define FASTMOOR_SLOT(kind, slot, count, find, arg) \
  FASTMOOR_VIEW_DEF_CUSTOM_##find(count, kind##Mut, slot, FASTMOOR_VIEW_MUT_##find(arg), arg)
#include "syntax/node_kinds.def"
#undef FASTMOOR_SLOT
#undef FASTMOOR_KIND

}  // namespace fastmoor::syntax::view
