// The `Drop` side: forwarding to the user's `PinnedDrop`, or a marker trait that
// makes a user `Drop` implementation conflict.
#include "fastmoor/derive/generate.h"
#include "syntax/quote.h"

namespace fastmoor::derive {

using namespace syntax;

void make_drop_impl(const Context& cx, TokenStream& out) {
  TokenStream name;
  if (cx.has_pinned_drop) {
    // Errors on this impl (no `PinnedDrop` written, say) point at the argument.
    // So would lints, as if the user had written it there: the `allow` keeps
    // clippy's restriction lints on its paths and its non-inline `drop` of a
    // `pub` type off the argument, where no `allow` of the user's reaches.
    // (The attributes at the call site, the impl at the argument.)
    FASTMOOR_QUOTE0(out,
                    "#[allow(clippy::absolute_paths)]"
                    "#[allow(clippy::missing_inline_in_public_items)]",
                    kCallSite);
    utils::push_ident(name, "unsafe");
    FASTMOOR_CX_QUOTE(cx, out,
                   "impl #impl_generics _fastmoor::__private::Drop for #orig_ident #ty_generics #where_clause {"
                   "    fn drop(&mut self) {"
                   "        #unsafe_kw {"
                   "            let __pinned_self = _fastmoor::__private::Pin::new_unchecked(self);"
                   "            _fastmoor::__private::PinnedDrop::drop(__pinned_self);"
                   "        }"
                   "    }"
                   "}",
                   cx.pinned_drop_span, {"unsafe_kw", name});
    return;
  }
  // A user `Drop` implementation makes the blanket impl of the marker trait
  // overlap the one for the item. rustc reports that conflict (E0119) with no
  // way to add a note, so the spans carry the sentence: the impl for the item
  // points at the item's name ("conflicting implementation for `S`") and the
  // blanket impl at `#[fastmoor]`, the trait's name saying the rest and the
  // fix: "{}MustNotImplDropUsePinnedDropInstead".
  //
  // A `#[pinned_drop]` block for the item is rejected by the runtime's
  // `PinnedDrop` itself, whose supertrait holds only for types that implement
  // `Drop`, with a message that names the missing argument.
  name.push_back(cx.drop_marker_name);
  FASTMOOR_QUOTE(out,
                 "trait #trait_ident {}"
                 "#[allow(clippy::drop_bounds, drop_bounds)]"
                 "impl<T: _fastmoor::__private::Drop> #trait_ident for T {}",
                 kCallSite, {"trait_ident", name});
  FASTMOOR_CX_QUOTE(cx, out, "impl #impl_generics #trait_ident for #orig_ident #ty_generics #where_clause {}",
                    cx.orig.name.span, {"trait_ident", name});
}

}  // namespace fastmoor::derive
