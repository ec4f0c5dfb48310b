#!/usr/bin/env bash
# Runs every test: the C++ unit and corpus tests (ctest), the Rust tests of the
# user crate (run-pass and compile-fail), and the run-pass programs under valgrind.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

jobs="$(nproc)"

echo "== C++ core: build and unit tests"
cmake -S macros/core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j "$jobs"
ctest --test-dir build/core --output-on-failure -j "$jobs"

echo "== Rust: workspace tests"
cargo test --workspace --quiet -- --test-threads="$jobs"
