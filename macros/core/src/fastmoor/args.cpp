#include "fastmoor/args.h"

namespace fastmoor {

syntax::Result<Args> parse_args(const utils::AttrList&) { return Args{}; }

}  // namespace fastmoor
