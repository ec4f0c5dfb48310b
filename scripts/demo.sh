#!/usr/bin/env bash
# The main job: builds and runs the example user crate, then prints the
# expansion of its `#[fastmoor]` item with the command-line expander.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

echo "== cargo run -p fastmoor-demo"
cargo run --quiet -p fastmoor-demo

echo
echo "== fastmoor-expand examples/demo/src/main.rs"
cmake -S macros/core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j "$(nproc)" --target fastmoor-expand >/dev/null
build/core/fastmoor-expand examples/demo/src/main.rs
