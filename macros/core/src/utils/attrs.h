// Attribute lists and the search by exact name that the generators share
// (`SliceExt`). An attribute's parts are read through `view::Attribute`.
#pragma once

#include <cstddef>
#include <string_view>

#include "syntax/error.h"
#include "syntax/node.h"

namespace fastmoor::utils {

using syntax::Node;

// The outer attributes among a node's direct children, in source order; any
// node that holds attributes, the parser's scratch lists included.
using AttrList = syntax::Array<const Node*>;
AttrList attributes_of(const Node& n);

// The path of an attribute (`pin` in `#[pin(...)]`), fragments looked through.
const Node& attr_path(const Node& attr);
// Whether a path is exactly the single identifier `name`, written plain or raw.
bool path_is_ident(const Node& path, const char* name);
// Whether a path is exactly one identifier, whatever it is.
bool path_is_single_ident(const Node& path);

// Searches attribute lists by exact single-identifier path. The names here
// and in `path_is_ident` are NUL-terminated (string literals at every use),
// so that no call site builds a `string_view` for them.
struct SliceExt {
  // What `position_exact` gives when no attribute has the name.
  static constexpr std::size_t kNoPosition = ~std::size_t{0};
  // The index of the one attribute named `name` that carries no arguments
  // (`kNoPosition` for none); "duplicate #[name] attribute" for a second one,
  // "unexpected token in attribute" for arguments, whichever comes first in
  // attribute order.
  static syntax::Result<std::size_t> position_exact(const AttrList& attrs, const char* name);
  // The first attribute named `name`, whatever its arguments.
  static const Node* find(const AttrList& attrs, const char* name);
  // The same two over the attributes among `holder`'s children, without a
  // list: `found` says whether the one attribute is there; false with `err`
  // set for the errors of `position_exact`.
  static bool has_exact(const Node& holder, const char* name, bool& found, syntax::SyntaxError& err);
  static const Node* find_in(const Node& holder, const char* name);
};

}  // namespace fastmoor::utils
