#!/usr/bin/env bash
# Regenerates the expansion snapshots: tests/expand/cases/NAME.expanded.rs is what
# fastmoor-expand prints for tests/expand/cases/NAME.rs. Read the diff before
# committing; scripts/check-snapshots.sh also checks every snapshot against
# the hand-written token sequences in tests/expand/cases/NAME.tokens.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

cmake -S macros/core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j "$(nproc)" --target fastmoor-expand >/dev/null
for input in tests/expand/cases/*.rs; do
  case "$input" in *.expanded.rs) continue ;; esac
  build/core/fastmoor-expand "$input" > "${input%.rs}.expanded.rs"
done
git status --short tests/expand/cases
