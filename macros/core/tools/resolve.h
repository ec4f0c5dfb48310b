// Which attribute an item's `#[..]` names, resolved the way a reader of the
// file resolves it: the paths `fastmoor::fastmoor` and `::fastmoor::pinned_drop`,
// names brought in by `use` (renamed or not, globs of the crate itself), and
// Rust's scoping: a module sees its own imports only, a block also those of
// the blocks and the module around it.
#pragma once

#include <string>
#include <vector>

#include "syntax/node.h"

namespace fastmoor::tools {

// What an attribute names.
enum class AttrTarget { None, Fastmoor, PinnedDrop };

struct Resolution {
  AttrTarget target = AttrTarget::None;
  // Set when the file alone cannot tell: why, for a warning at the attribute.
  std::string doubt;
};

class Resolver {
 public:
  // Enters a module (the file's root or a `mod m { .. }` body) or a block,
  // whose `use` and `extern crate` items among `items` bind names in it
  // (in a block they sit inside statements).
  void enter_module(const syntax::Array<syntax::Node>& items);
  void enter_block(const syntax::Array<syntax::Node>& stmts);
  void leave();

  // The attribute an `Attribute` node names.
  Resolution resolve(const syntax::Node& attr) const;
  // Whether `name` may name one of the attributes in the current scope (for
  // deciding whether a warning about the code around it matters).
  bool may_name_attribute(const std::string& name) const;

 private:
  struct Binding {
    std::string name;                // the name bound; empty for a glob
    std::vector<std::string> path;   // what it names, as written
    bool absolute = false;           // written with a leading `::`
  };
  struct Scope {
    bool module = false;
    std::vector<Binding> bindings;
  };
  std::vector<Scope> scopes_;

  void collect(const syntax::Node& item, Scope& scope) const;
  // The scopes a name is looked up in, innermost first: up to the nearest module.
  std::vector<const Scope*> chain() const;
  // The absolute path `path` names (a crate name first); false when it starts
  // from the current crate or from an import that cannot be followed. `self`
  // is the import whose own path this is.
  bool absolute_path(std::vector<std::string> path, bool absolute, std::vector<std::string>& out, int depth,
                     const Binding* self) const;
};

// The path written, `a::b::c`.
std::string path_text(const std::vector<std::string>& path, bool absolute);

}  // namespace fastmoor::tools
