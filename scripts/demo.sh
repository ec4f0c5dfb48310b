#!/usr/bin/env bash
# The main job: builds and runs the example user crate, then prints the
# expansion of its `#[fastmoor]` item with the command-line expander (the
# `fastmoor-expand` crate, laid out by rustfmt when it is on PATH).
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

echo "== cargo run -p fastmoor-demo"
cargo run --quiet -p fastmoor-demo

echo
echo "== fastmoor-expand --item Counted examples/demo/src/main.rs"
cargo run --quiet -p fastmoor-expand -- --item Counted examples/demo/src/main.rs
