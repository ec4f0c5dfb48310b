// Replacement of `Self` by a concrete type and of a bare `self` by `__self`, for
// code that moves out of the impl or item that gave those names their meaning:
// the derive's generics and fields, and the body of a `PinnedDrop::drop` that
// becomes a free function.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syntax/node.h"
#include "syntax/token.h"
#include "syntax/visit.h"

namespace fastmoor::utils {

// A type with the invisible groups of macro fragments around it taken off.
const syntax::Node& without_type_groups(const syntax::Node& ty);

// Which of R's generic arguments a path written through `Self` keeps.
enum class ReceiverArgs : std::uint8_t {
  // `Self`, `Self { .. }`, `Self(..)`: the type itself, `Struct::<'a, T>`.
  All,
  // `Self::V(..)`, `Self::C`, `Self::new`: `Enum::<T>::V`; the lifetimes are
  // inferred, the types must stay (`if let Some(Enum::V(_)) = None` infers nothing).
  NoLifetimes,
  // `Self::V { .. }`: rustc reads lifetime arguments there as the variant's
  // (E0109) and without them demands all of the enum's (E0107), so an enum
  // with lifetimes is written bare, `Enum::V { .. }`.
  NoneIfLifetime,
};

// Rewrites `Self` into the receiver type R (always a path type such as
// `Struct<T>`) and `self` into `__self`, in the syntax tree and, token by token,
// in the bodies of macro invocations. Nested items keep their own `Self` and
// `self` and are skipped, apart from `macro_rules!` definitions.
class ReplaceReceiver : public syntax::VisitorMut {
 public:
  // A visitor that writes `receiver` for every `Self`; the node must outlive it.
  // The invisible groups of a `$t:ty` fragment around it are looked through.
  explicit ReplaceReceiver(const syntax::Node& receiver) : receiver_(&without_type_groups(receiver)) {}

  // A copy of R whose top-level tokens carry `span` (the span of the `Self` it replaces).
  syntax::Node self_ty(syntax::SpanId span) const;
  // `Self::Assoc` becomes `<R>::Assoc`: fills `qself` with `<R>` and returns
  // true. `Self` alone goes through `self_to_expr_path`; paths without a
  // `Self` head stay. Both return false and leave `qself` alone.
  bool self_to_qself(syntax::Node& qself, syntax::Node& path) const;
  // `Self` becomes R's path with turbofish (`Struct::<T>`), `Self::V` becomes
  // `Struct::<T>::V`; `args` says which of R's arguments a longer path keeps.
  void self_to_expr_path(syntax::Node& path, ReceiverArgs args) const;
  // The token-level rule for macro bodies; rewrites `tokens` and returns true
  // when anything changed, else leaves them untouched and returns false. The
  // tokens may become a type, an expression or a pattern, so `Self` is written
  // in the one form valid in all three: `Struct::<T>`, `Struct::<T>::V`.
  bool visit_token_stream(syntax::TokenStream& tokens) const;

  // A lone `Self` type becomes R; other types are traversed.
  void visit_type(syntax::Node& n) override;
  // `Self::Assoc` in a type becomes `<R>::Assoc`.
  void visit_TypePath(syntax::Node& n) override;
  // `Self::CONST`, `Self::new`, a unit or tuple-struct constructor `Self`.
  void visit_ExprPath(syntax::Node& n) override;
  // Path patterns (`Self::Unit`) follow the expression-path rule.
  void visit_PatPath(syntax::Node& n) override;
  // `Self { .. }` becomes `Struct::<T> { .. }`.
  void visit_ExprStruct(syntax::Node& n) override;
  // `Self { .. }` as a pattern, likewise.
  void visit_PatStruct(syntax::Node& n) override;
  // `Self(..)` and `Self::V(..)` as patterns, likewise.
  void visit_PatTupleStruct(syntax::Node& n) override;
  // A one-segment `self` path becomes `__self`; generic arguments are visited.
  void visit_Path(syntax::Node& n) override;
  // Nested items are left alone, except that `macro_rules!` bodies are rewritten.
  void visit_item(syntax::Node& n) override;
  // A macro body without `fn` gets the token-level rule; the macro's path is not visited.
  void visit_Macro(syntax::Node& n) override;
  // Visibility restrictions keep `self` (`pub(in self)` stays valid).
  void visit_VisRestriction(syntax::Node& n) override;

 private:
  // The rule shared by type paths, expression paths and path patterns.
  void replace_in_qpath(syntax::Node& n);
  // R's path at `span`, with turbofish and the arguments `args` keeps; R must not be qualified.
  syntax::Node receiver_path(syntax::SpanId span, ReceiverArgs args) const;
  // Appends the tokens that replace the `Self` at `tokens[i]` in a macro body.
  void append_self_tokens(const syntax::TokenStream& tokens, std::size_t i, syntax::TokenStream& out) const;

  const syntax::Node* receiver_;
};

// Whether the tokens, groups included, hold an item that may give `Self`
// and `self` a meaning of their own: the keyword `impl`, `trait`, `struct`
// or `enum`, or a named function (`fn name`, which a macro may make a
// method). A function pointer type (`fn(..) -> Self`) is none.
bool defines_own_self(const syntax::TokenStream& tokens);

// Renames the identifier `self` to `__self` (same span); returns whether it did.
bool prepend_underscore_to_self(syntax::TokenTree& ident);

// Runs the replacement with the item's own type over a derive input's generics
// (parameters, bounds, defaults, where clause) and then its data (fields,
// variants, discriminants); the item's own attributes and visibility are not visited.
void replace_self_in_derive_input(syntax::Node& item, const syntax::Node& self_ty);

}  // namespace fastmoor::utils
