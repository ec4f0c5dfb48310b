#!/usr/bin/env bash
# Regenerates the expansion snapshots of tests/expand/cases/NAME.rs:
#  - NAME.expanded.rs: `fastmoor-expand --no-rustfmt`, the built-in layout;
#  - NAME.rustfmt.rs: `fastmoor-expand`, laid out by the toolchain's rustfmt;
# and the expected outputs of the command-line checks in tests/expand/cli/.
# Read the diff before committing; scripts/check-snapshots.sh also checks every
# built-in snapshot against the hand-written token sequences in NAME.tokens.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

cmake -S macros/core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j "$(nproc)" --target fastmoor-expand >/dev/null
expand=build/core/fastmoor-expand
if ! command -v rustfmt >/dev/null; then
  echo "rustfmt is not on PATH: the rustfmt snapshots cannot be regenerated" >&2
  exit 1
fi
# The rustfmt snapshots hold for this version of rustfmt only.
rustfmt --version > tests/expand/rustfmt-version
for input in tests/expand/cases/*.rs; do
  case "$input" in *.expanded.rs | *.rustfmt.rs) continue ;; esac
  "$expand" --no-rustfmt "$input" > "${input%.rs}.expanded.rs"
  "$expand" "$input" > "${input%.rs}.rustfmt.rs"
done
# tests/expand/cli/layout.rs: ordinary Rust beside an item, in both layouts.
"$expand" --no-rustfmt tests/expand/cli/layout.rs > tests/expand/cli/layout.expanded.rs
"$expand" tests/expand/cli/layout.rs > tests/expand/cli/layout.rustfmt.rs
# tests/expand/cli/NAME.ITEM.expanded.rs: `--item ITEM` of NAME.rs.
for expected in tests/expand/cli/*.*.expanded.rs; do
  base="${expected%.expanded.rs}"
  item="${base##*.}"
  "$expand" --no-rustfmt --item "$item" "${base%.*}.rs" > "$expected"
done
# tests/expand/cli/errors/NAME.stderr: the message for NAME.rs (exit code 1).
for input in tests/expand/cli/errors/*.rs; do
  status=0
  "$expand" "$input" > /dev/null 2> "${input%.rs}.stderr" || status=$?
  if [ "$status" -ne 1 ]; then echo "$input: exit code $status, expected 1" >&2; fi
done
# tests/expand/cli/warnings/NAME.{stderr,expanded.rs}: the warnings for NAME.rs
# (exit code 0) and its expansion in the built-in layout.
for input in tests/expand/cli/warnings/*.rs; do
  case "$input" in *.expanded.rs) continue ;; esac
  status=0
  "$expand" --no-rustfmt "$input" > "${input%.rs}.expanded.rs" 2> "${input%.rs}.stderr" || status=$?
  if [ "$status" -ne 0 ]; then echo "$input: exit code $status, expected 0" >&2; fi
done
git status --short tests/expand
