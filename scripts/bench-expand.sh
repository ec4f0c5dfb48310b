#!/usr/bin/env bash
# Expansion benchmark: rustc time for N annotated items against the same code
# written by hand (the expansion itself), and against a floor macro that only
# converts the items' tokens there and back. Usage: scripts/bench-expand.sh [N] [RUNS]
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"
n="${1:-1000}"
runs="${2:-5}"
work="$REPO/target/bench-expand"
mkdir -p "$work"

expand="${FASTMOOR_EXPAND:-}"
if [ -z "$expand" ]; then
  cmake -S macros/core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/core -j "$(nproc)" --target fastmoor-expand >/dev/null
  expand=build/core/fastmoor-expand
fi

make_crate() {  # name, extra dependency line
  mkdir -p "$work/$1/src"
  cat > "$work/$1/Cargo.toml" <<TOML
[package]
name = "bench-$1"
version = "0.0.0"
edition = "2021"
publish = false

[workspace]

[dependencies]
fastmoor = { path = "$REPO/fastmoor" }
$2
TOML
}

make_crate annotated ""
make_crate handwritten ""
make_crate floor "fastmoor-bench-floor = { path = \"$REPO/bench/floor-macro\" }"

{
  echo "#![allow(dead_code)]"
  echo "use fastmoor::fastmoor;"
  for i in $(seq 1 "$n"); do
    echo "#[fastmoor] pub struct S$i<T> { #[pin] a: T, b: u8 }"
  done
} > "$work/annotated/src/lib.rs"
# The expansion with the derive's helper attributes removed, as a user would write it.
# Lints are silenced there as they are for macro output.
{
  echo "#![allow(warnings)]"
  "$expand" --no-rustfmt "$work/annotated/src/lib.rs" | sed '/^ *#\[pin/d; /^use fastmoor::fastmoor;/d; /^#!\[allow(dead_code)\]/d'
} > "$work/handwritten/src/lib.rs"
sed 's/^pub struct S/#[fastmoor_bench_floor::floor] pub struct S/' "$work/handwritten/src/lib.rs" > "$work/floor/src/lib.rs"

measure() {  # crate -> best of $runs, seconds
  (cd "$work/$1" && cargo build -q >/dev/null 2>&1) || { echo "bench crate $1 failed to build" >&2; exit 1; }
  best=""
  for _ in $(seq 1 "$runs"); do
    touch "$work/$1/src/lib.rs"
    s=$(date +%s.%N)
    (cd "$work/$1" && cargo build -q >/dev/null 2>&1)
    e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

hand=$(measure handwritten)
floor=$(measure floor)
ours=$(measure annotated)
printf 'items: %s, best of %s builds (dev profile)\n' "$n" "$runs"
printf 'hand-written:     %6.3f s\n' "$hand"
printf 'floor (tokens):   %6.3f s  (+%.3f s)\n' "$floor" "$(echo "$floor - $hand" | bc)"
printf 'fastmoor:         %6.3f s  (+%.3f s)\n' "$ours" "$(echo "$ours - $hand" | bc)"
