// The walk of `fastmoor-expand` over a parsed file: every item carrying
// fastmoor's attributes, at any depth (modules, function bodies, impl and
// trait bodies, blocks in expressions), configured by `cfg`/`cfg_attr` as the
// compiler does before its derive runs, and replaced by its expansion; the
// rest printed as written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "syntax/node.h"
#include "tools/cfg.h"

namespace fastmoor::tools {

struct ExpandSettings {
  CfgOptions cfg;
  // Only the expansion of the `#[fastmoor]` item of this name and of its `#[pinned_drop]` block.
  std::optional<std::string> item;
};

// An error or a warning, where it points (`fallback` when `span` is the call site).
struct Diagnostic {
  bool warning = false;
  syntax::SpanId span = syntax::kCallSite;
  syntax::SpanId fallback = syntax::kCallSite;
  std::string message;
};

struct FileExpansion {
  syntax::TokenStream tokens;
  std::vector<Diagnostic> diagnostics;  // in the order they arose
  int errors = 0;
  bool found_item = false;  // a `#[fastmoor]` item matched `--item`
};

FileExpansion expand_file(syntax::Node root, const ExpandSettings& settings);

// The first `compile_error!{"msg"}` tokens hold, at any depth and behind any
// path (`__fastmoor_core::compile_error!`): its span and message.
std::optional<std::pair<syntax::SpanId, std::string>> find_error(const syntax::TokenStream& tokens);

}  // namespace fastmoor::tools
