// The arguments of `#[fastmoor(...)]`, read back from the hidden `#[pin(__private(...))]`.
#pragma once

#include "syntax/error.h"
#include "syntax/token.h"
#include "utils/attrs.h"

namespace fastmoor {

// Which `Unpin` implementation was requested.
struct UnpinMode {
  enum class Kind { Conditional, ViaUnsafeUnpin, NotUnpin };
  Kind kind = Kind::Conditional;
  syntax::SpanId span = syntax::kCallSite;  // `UnsafeUnpin`, or the `!` of `!Unpin`
};

// Whether and how `project_replace` was given.
class ProjReplace {
 public:
  enum class Kind { Absent, Anonymous, Named };
  static ProjReplace absent() { return {}; }
  static ProjReplace anonymous(syntax::SpanId span) { return ProjReplace(Kind::Anonymous, span, {}); }
  static ProjReplace named(syntax::SpanId span, const syntax::TokenTree& ident) {
    return ProjReplace(Kind::Named, span, ident);
  }
  Kind kind() const { return kind_; }
  // The argument's span, for the anonymous and named forms; null when absent.
  const syntax::SpanId* span() const { return kind_ == Kind::Absent ? nullptr : &span_; }
  // The argument's span; the call site when absent.
  syntax::SpanId span_id() const { return span_; }
  // The name, for the named form only.
  const syntax::TokenTree* ident() const { return kind_ == Kind::Named ? &ident_ : nullptr; }

  // Absent.
  ProjReplace() = default;
  // Makes this the anonymous form at `span`, or, with `ident`, the named one.
  void set(syntax::SpanId span, const syntax::TokenTree* ident);

 private:
  ProjReplace(Kind k, syntax::SpanId s, const syntax::TokenTree& i) : kind_(k), span_(s), ident_(i) {}
  Kind kind_ = Kind::Absent;
  syntax::SpanId span_ = syntax::kCallSite;
  syntax::TokenTree ident_;
};

// The parsed arguments: a flag says whether each optional one was given.
struct Args {
  bool has_pinned_drop = false;
  syntax::SpanId pinned_drop_span = syntax::kCallSite;
  UnpinMode unpin_mode;
  bool has_project = false;
  syntax::TokenTree project_name;
  bool has_project_ref = false;
  syntax::TokenTree project_ref_name;
  ProjReplace replace_arg;
};

// Finds the hidden attribute among the item's attributes and parses its
// payload into `out`; false with `err` set when the user wrote it wrong.
bool parse_args(const utils::AttrList& attrs, Args& out, syntax::SyntaxError& err);

}  // namespace fastmoor
