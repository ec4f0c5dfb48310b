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

# 1,000 nesting levels must expand on the 8 MiB stack a compiler thread has,
# with the core at the build script's levels and at -O2.
echo "== stack: 1,000 nesting levels on an 8 MiB stack"
stack_out="$(bash scripts/stack-depth.sh 8 1000)"
echo "$stack_out" | grep "depth"
if ! echo "$stack_out" | grep -q "depth  1000:" || echo "$stack_out" | grep "depth" | grep -qv "expanded"; then
  echo "$stack_out" >&2
  echo "stack: a deeply nested input did not expand" >&2
  exit 1
fi

# ---------------------------------------------------------------------------
# The same unit and corpus tests (the corpora in full, and the replay of the
# fuzz seeds and fixed findings) under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of their own. Every report is fatal:
# the code is built with -fno-sanitize-recover=all and the runtimes halt on
# the first error, leaks included. clang builds it where installed (faster
# than g++ here); either compiler has both sanitizers.
echo "== C++ core under ASan and UBSan: unit and corpus tests"
asan_cxx=()
if command -v clang++ >/dev/null 2>&1; then asan_cxx=(-DCMAKE_CXX_COMPILER=clang++); fi
cmake -S macros/core -B build/asan "${asan_cxx[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFASTMOOR_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

# ---------------------------------------------------------------------------
# A short fuzz run (libFuzzer, ASan, UBSan, through the C ABI entry: see
# scripts/fuzz.sh): fails on any crash, sanitizer report, leak, input slower
# than 1 s, internal error or expansion that does not parse back.
echo "== fuzz smoke run"
bash scripts/fuzz.sh 45 4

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

# Expansion snapshots (tests/expand/cases): the exact output of
# fastmoor-expand, and the token sequences written from the templates.
echo "== expansion snapshots"
bash scripts/check-snapshots.sh

# The generated code is clean under clippy's pedantic set, in the test
# programs above and in the documented user crate of tests/expand.
# tests/expand is its own workspace; a target directory of its own keeps its
# builds apart from the main workspace's.
expand_cargo=(--manifest-path tests/expand/Cargo.toml --target-dir target/expand)
echo "== clippy on generated code"
if cargo clippy --version >/dev/null 2>&1; then
  cargo clippy --quiet -p fastmoor-tests --no-deps "${memcheck_args[@]}" --test ui_generated_code --test enum_method_names --test field_type_macros --test raw_attribute_names -- \
    -D warnings -D clippy::all -D clippy::pedantic
  cargo clippy --quiet "${expand_cargo[@]}" --no-deps -- -D warnings -D clippy::all -D clippy::pedantic
  # And under the pedantic and restriction groups, in a fixture whose
  # generated pieces once warned at the user's spans; only lints about the
  # fixture's own style are allowed (each one fires on code written by hand there).
  cargo clippy --quiet -p fastmoor-tests --no-deps --test restriction_lints -- \
    -D warnings -D clippy::pedantic -D clippy::restriction -A clippy::blanket_clippy_restriction_lints \
    -A clippy::allow_attributes -A clippy::exhaustive_enums -A clippy::exhaustive_structs \
    -A clippy::arbitrary_source_item_ordering -A clippy::separated_literal_suffix
  # And so are the runtime crate, the macro crate and its build script.
  cargo clippy --quiet -p fastmoor -p fastmoor-macros --no-deps -- -D warnings -D clippy::all -D clippy::pedantic
else
  echo "clippy is not installed with this toolchain: skipped"
fi

# The docs of a user crate show its own items only: no page and no link for a
# generated item, no marker trait, no placeholder implementation. The one
# trace left is the hidden struct named, unlinked, in the where clause of the
# conditional `Unpin` implementation.
echo "== docs of a user crate"
doc_dir=target/expand/doc/fastmoor_expansion_snapshots
# rustdoc merges the implementor lists of earlier runs: start from nothing.
cargo clean --quiet --doc "${expand_cargo[@]}"
cargo doc --quiet "${expand_cargo[@]}" --no-deps
doc_pages="$(cd "$doc_dir" && ls -- *.html | sort | tr '\n' ' ')"
if [ "$doc_pages" != "all.html enum.State.html index.html struct.Guarded.html struct.Never.html struct.Pair.html struct.Tuple.html " ]; then
  echo "unexpected doc pages: $doc_pages" >&2
  exit 1
fi
if grep -noE "MustNotImplDrop|__assert_not_repr_packed|__fastmoor_use_generics|__field[0-9]|__lifetime[0-9]|Projection|PairProj|PairOwn|StateProj|PinnedDrop|__private" "$doc_dir"/*.html; then
  echo "generated items show in the docs" >&2
  exit 1
fi
if grep -noE "href=\"[^\"]*__[^\"]*\"" "$doc_dir"/*.html ||
  sed -E "s/(__Pair|__Tuple|__State)&lt;'pin[,&]//g" "$doc_dir"/*.html | grep -noE "__[A-Za-z][A-Za-z0-9_]*"; then
  echo "a generated name shows in the docs" >&2
  exit 1
fi
unsafe_unpin_impls="$(grep -oE 'fastmoor_expansion_snapshots/[a-z]+\.[A-Za-z]+\.html' target/expand/doc/trait.impl/fastmoor/trait.UnsafeUnpin.js | sort -u | tr '\n' ' ')"
if [ "$unsafe_unpin_impls" != "fastmoor_expansion_snapshots/struct.Guarded.html " ]; then
  echo "UnsafeUnpin implementations in the docs other than the user's: $unsafe_unpin_impls" >&2
  exit 1
fi
echo "docs: ok"

# ---------------------------------------------------------------------------
# Edition 2015, compile-fail: tests/edition2015-ui is a user crate of its own
# with `edition = "2015"` (trybuild builds its cases in that edition), where
# `::core` names nothing at the crate root. Every macro error must still show
# its own message at its own range.
echo "== edition 2015: compile-fail cases"
cargo test --quiet --manifest-path tests/edition2015-ui/Cargo.toml --target-dir target/edition2015-ui

# ---------------------------------------------------------------------------
# Documentation, examples and the expander installed with cargo.
# The runtime crate's guide builds without a warning (broken links, missing
# docs) and every example in it runs as a doctest; the example programs run,
# the intrusive list under valgrind memcheck (it links nodes by raw pointer);
# `cargo install --path fastmoor-expand` works offline and its binary passes
# the same snapshot and command-line checks as the CMake one.
echo "== docs: cargo doc -D warnings, doctests"
RUSTDOCFLAGS="-D warnings" cargo doc --quiet --no-deps -p fastmoor -p fastmoor-macros -p fastmoor-expand
# An attribute quoted outside backticks, "#[fastmoor] ...", renders as `#`
# and an intra-doc link to the macro: the guide quotes messages as code.
if grep -noE '#<a [^>]*>' "$CARGO_TARGET_DIR"/doc/fastmoor/*.html; then
  echo "the guide renders an attribute as # and a link: quote it in backticks" >&2
  exit 1
fi
cargo test --quiet --doc -p fastmoor

# ---------------------------------------------------------------------------
# Packaging: the two published crates build from their tarballs alone, as a
# registry hands them out. `cargo package` verifies a package by building its
# unpacked tarball; the target directory is a temporary one outside the
# checkout, so a path that leaves the package (a source, header or docs page
# of the repository that the package does not carry) finds nothing. The
# runtime crate's dependency on the macro crate resolves to the macro crate's
# unpacked tarball: cargo's own multi-package mode needs a remote registry,
# which the offline Debian source is not. Every file of the runtime crate, and
# everything the macro crate builds from, must be in the packaged lists.
echo "== packaging: cargo package, built from the tarballs"
# Kept when a step fails, for the build logs in it.
package_target="$(mktemp -d)"
cargo package --quiet --allow-dirty -p fastmoor-macros --target-dir "$package_target"
unpacked_macros=("$package_target"/package/fastmoor-macros-*/)
macros_from_tarball=(--config "patch.crates-io.fastmoor-macros.path='${unpacked_macros[0]}'")
cargo package --quiet --allow-dirty -p fastmoor --target-dir "$package_target" "${macros_from_tarball[@]}"
# The verification builds the library only: the examples and the guide's
# doctests, from the unpacked tarball as well.
unpacked_runtime=("$package_target"/package/fastmoor-[0-9]*/)
cargo build --quiet --examples --manifest-path "${unpacked_runtime[0]}Cargo.toml" \
  --target-dir "$package_target" "${macros_from_tarball[@]}"
cargo test --quiet --doc --manifest-path "${unpacked_runtime[0]}Cargo.toml" \
  --target-dir "$package_target" "${macros_from_tarball[@]}" > /dev/null
expect_packaged() {  # package, its directory, the paths under it whose files it must carry
  local package="$1" dir="$2"; shift 2
  local missing
  missing="$(comm -23 \
    <(cd "$dir" && git ls-files --cached --others --exclude-standard -- "$@" | sort) \
    <(cargo package --quiet --list --allow-dirty -p "$package" | sort))"
  if [ -n "$missing" ]; then
    printf '%s: not packaged:\n%s\n' "$package" "$missing" >&2; exit 1
  fi
  echo "$package: file list ok"
}
expect_packaged fastmoor fastmoor .
expect_packaged fastmoor-macros macros src build.rs build core/src LICENSE-MIT LICENSE-APACHE
rm -rf "$package_target"

echo "== examples: cargo run --example NAME"
for example in future state_machine intrusive; do
  echo "-- $example"
  cargo run --quiet --example "$example"
done
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  "$CARGO_TARGET_DIR/debug/examples/intrusive" > /dev/null

if cargo clippy --version >/dev/null 2>&1; then
  echo "-- clippy on the examples and the expander crate"
  cargo clippy --quiet -p fastmoor --examples -p fastmoor-expand --no-deps -- \
    -D warnings -D clippy::all -D clippy::pedantic
fi

echo "== fastmoor-expand: cargo install --path fastmoor-expand"
cargo install --quiet --offline --force --path fastmoor-expand --root "$CARGO_TARGET_DIR/install"
FASTMOOR_EXPAND="$CARGO_TARGET_DIR/install/bin/fastmoor-expand" bash scripts/check-snapshots.sh

# A user crate in the 2015 edition (tests/edition2015, its own workspace and
# target directory): fields, bindings, functions and modules named `async`,
# `await` and `dyn` go through the macros and the projections reach them.
echo "== 2015-edition user crate"
cargo test --quiet --manifest-path tests/edition2015/Cargo.toml --target-dir target/edition2015

# ---------------------------------------------------------------------------
# Differential test against rustc (tests/differential, its grammar in
# GRAMMAR.md): the reduced cases of earlier findings must compile and run,
# and about 200 random valid items, from a seed that changes per run (printed,
# so a failure can be replayed with `scripts/differential.sh 200 SEED`), must
# compile without a warning, project as the generator's model says and drop
# in its order, in every edition.
echo "== differential test: found cases, then random items"
bash scripts/differential.sh replay
bash scripts/differential.sh 200

# ---------------------------------------------------------------------------
# Building fastmoor where it cannot work: the build script says what is
# missing and how to fix it, without a backtrace. The logic is tested with
# fake and real compilers in macros/tests/build_script.rs (run again here by
# name); below, through cargo itself, as a user would see it.
echo "== build script: messages when the C++ core cannot be built"
cargo test --quiet -p fastmoor-macros --test build_script
build_errors_target="$REPO/target/build-errors"
expect_build_failure() {  # description, expected line, env assignments...
  local what="$1" expected="$2"; shift 2
  local log="$build_errors_target/${what//[^A-Za-z0-9+]/_}.log"
  mkdir -p "$build_errors_target"
  if env "$@" cargo build --quiet -p fastmoor-macros --target-dir "$build_errors_target" >"$log" 2>&1; then
    echo "$what: the build succeeded" >&2; exit 1
  fi
  # cargo indents the build script's stderr.
  if ! sed 's/^ *//' "$log" | grep -qxF -- "$expected"; then
    echo "$what: expected the line: $expected" >&2; cat "$log" >&2; exit 1
  fi
  if grep -qE "panicked|stack backtrace|RUST_BACKTRACE" "$log"; then
    echo "$what: the build script panicked" >&2; cat "$log" >&2; exit 1
  fi
  echo "$what: ok"
}
expect_build_failure "CXX=/nonexistent/c++" \
  "error: no C++ compiler found: CXX is set to \`/nonexistent/c++\`, and \`/nonexistent/c++\` does not exist" \
  CXX=/nonexistent/c++
# The build script is compiled by the first case; this one only runs it.
empty_path="$build_errors_target/empty-path"
mkdir -p "$empty_path"
expect_build_failure "no compiler on PATH" \
  "tried: CXX (not set), then \`c++\`, \`g++\`, \`clang++\` on PATH (none found)" \
  -u CXX PATH="$empty_path:$(dirname "$(command -v cargo)"):$(dirname "$(command -v rustc)")"
expect_build_failure "C++14 compiler" \
  "help: install a newer g++ (8 or later) or clang++ (7 or later), or set CXX to one" \
  CXXFLAGS=-std=c++14
