// `#[cfg(..)]` and `#[cfg_attr(..)]` as the compiler applies them before a
// derive sees an item: predicates are decided from the build options given on
// the command line (`--cfg`, `--features`); a predicate on a name no option
// mentions stays unknown, and what is left of it is reported as a warning.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "syntax/token.h"

namespace fastmoor::tools {

// The build's configuration as far as the command line gives it.
struct CfgOptions {
  // `--cfg NAME` adds "" under NAME; `--cfg NAME="VALUE"` adds VALUE.
  std::map<std::string, std::set<std::string>> values;
  // Set by `--features`: every `feature = ".."` is decided, true for those listed.
  bool features_given = false;

  // Reads the argument of `--cfg` (`NAME` or `NAME="VALUE"`); false when malformed.
  bool add_cfg(const std::string& arg);
  // Reads the argument of `--features` (`a,b` or `a b`).
  void add_features(const std::string& arg);
};

// A predicate's value: decided, or depending on a build option not given.
enum class Cfg { False, True, Unknown };

// One predicate of the build that no option decides, where it was written.
struct UnknownCfg {
  std::string text;  // `feature = "x"`, `unix`
  syntax::SpanId span = syntax::kCallSite;
  bool in_cfg_attr = false;  // read in a `cfg_attr` (else in a `cfg`)
};

// The value of the predicate `tokens` (the inside of `cfg(..)`); appends the
// undecided names it read to `unknown`.
Cfg eval_cfg(const syntax::TokenStream& tokens, const CfgOptions& options, std::vector<UnknownCfg>& unknown);

// What configuring the leading outer attributes of an item, field or variant did.
struct Configured {
  bool keep = true;                  // false: a `cfg` is false, the node is gone
  std::vector<UnknownCfg> unknown;   // predicates left undecided (kept as written)
};

// Applies the outer attributes at the start of `tokens` (an item, field or
// variant): a true `cfg` is dropped, a false one removes the node, an unknown
// one stays as written (the node kept); `cfg_attr` with a true predicate
// becomes the attributes it lists, with a false one nothing, with an unknown
// one stays as written.
Configured configure_attrs(syntax::TokenStream& tokens, const CfgOptions& options);

}  // namespace fastmoor::tools
