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

# ---------------------------------------------------------------------------
# Projection, project_replace, Unpin and Drop: the run-pass programs under
# valgrind memcheck. A double drop, a read of freed memory or a leaked field
# in the generated code fails the script. Only definite and indirect leaks
# count: the test harness's own threads leave a "possibly lost" block.
echo "== valgrind memcheck: projection, replace, unpin and drop run-pass programs"
memcheck_tests=(projection replace unpin drop)
memcheck_args=()
for t in "${memcheck_tests[@]}"; do memcheck_args+=(--test "$t"); done
mapfile -t memcheck_bins < <(cargo test --no-run --quiet -p fastmoor-tests "${memcheck_args[@]}" --message-format=json |
  grep -o '"executable":"[^"]*"' | cut -d'"' -f4)
if [ "${#memcheck_bins[@]}" -ne "${#memcheck_tests[@]}" ]; then
  echo "expected ${#memcheck_tests[@]} test programs, cargo built ${#memcheck_bins[@]}" >&2
  exit 1
fi
for bin in "${memcheck_bins[@]}"; do
  echo "-- $(basename "$bin")"
  valgrind --quiet --error-exitcode=1 --leak-check=full \
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
    "$bin" --test-threads=1 --quiet
done

# The generated code is clean under clippy's pedantic set, in the test
# programs above.
echo "== clippy on generated code"
cargo clippy --quiet -p fastmoor-tests --no-deps "${memcheck_args[@]}" --test ui_generated_code -- \
  -D warnings -D clippy::all -D clippy::pedantic
