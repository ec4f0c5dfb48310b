#!/usr/bin/env bash
# The parser's throughput on the Debian corpus, one core, with the core built
# exactly as users get it: `cargo build -p fastmoor-macros` runs build.rs,
# whose library (`libfastmoor_core.a` in the build script's OUT_DIR) is linked
# with the corpus test's driver, which parses the lexed corpus PASSES times and
# prints the best pass in M tokens/s: "parse alone" is the parser's throughput
# (its processor time beside it); "parse and free" adds freeing each tree.
# On a shared machine the figures vary by a third from run to run (memory
# bandwidth, not waiting for a core): compare builds in alternate runs.
#   bash scripts/bench-parser.sh [PASSES] [DIR]   (default 5, /usr/share/cargo/registry)
# FASTMOOR_CORE_OPT and the other knobs of build.rs pass through to the build.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

passes=${1:-5}
dir=${2:-/usr/share/cargo/registry}
out=target/bench-parser
mkdir -p "$out"

# A target directory of its own, so that the library is the one build.rs made
# for this checkout, whatever else was built with other knobs.
export CARGO_TARGET_DIR="$REPO/$out/cargo"
lib=$(cargo build -q -p fastmoor-macros --message-format=json |
  grep '"reason":"build-script-executed"' | grep 'fastmoor-macros' |
  grep -o '"out_dir":"[^"]*"' | cut -d'"' -f4)/libfastmoor_core.a
if [ ! -f "$lib" ]; then
  echo "bench-parser: no libfastmoor_core.a from the build script (looked at $lib)" >&2
  exit 1
fi

# The library's objects come first and whole: where the driver and the library
# both instantiate an inline function (a vector's or a node's member), the
# linker keeps the first copy, which must be the one users run.
g++ -std=c++17 -O2 -fno-rtti -w -Imacros/core/src -c macros/core/tests/corpus/corpus_test.cpp -o "$out/corpus_test.o"
g++ -o "$out/fastmoor_corpus_bench" -Wl,--whole-archive "$lib" -Wl,--no-whole-archive "$out/corpus_test.o"

echo "library: $lib"
"$out/fastmoor_corpus_bench" "$dir" --bench "$passes"
