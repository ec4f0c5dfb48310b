#!/usr/bin/env bash
# Measures the stack a macro call uses on deeply nested input, with the core
# compiled at about the optimisation levels the build script uses with g++ (its
# HOT sources at -Og, the rest at -O0), and with the CMake build's (-O2). Prints
# bytes per nesting level.
#   bash scripts/stack-depth.sh [stack-MiB] [depth...]
set -euo pipefail
REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$REPO"
out=build/stack-depth
mkdir -p "$out"
core=macros/core/src
hot="$(sed -n '/^pub const HOT:/,/^];/p' macros/build/core_build.rs | grep -o '"[^"]*\.cpp"' | tr -d '"')"
jobs="$(nproc)"

build() {  # name, hot level, cold level
  local name=$1 hot_opt=$2 cold_opt=$3 objs=()
  while IFS= read -r src; do
    local rel=${src#"$core"/} opt=$cold_opt
    if grep -qxF "$rel" <<<"$hot"; then opt=$hot_opt; fi
    local obj="$out/$name/${rel//\//_}.o"
    objs+=("$obj")
    mkdir -p "$out/$name"
    echo "g++ -std=c++17 -O$opt -I$core -c $src -o $obj"
  done < <(find "$core" -name '*.cpp' | sort) | xargs -P "$jobs" -I{} sh -c '{}'
  mapfile -t objs < <(find "$out/$name" -name '*.o' | sort)
  g++ -std=c++17 -O0 -I"$core" macros/core/tools/stack_probe.cpp "${objs[@]}" -pthread -o "$out/probe-$name"
}

build buildrs g 0
build o2 2 2
echo "== build script levels (hot -Og, rest -O0)"
if [ "${1:-}" = --shapes ]; then "$out/probe-buildrs" "$@"; exit; fi
"$out/probe-buildrs" "$@"
echo "== -O2"
"$out/probe-o2" "$@"
