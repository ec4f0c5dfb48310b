#!/usr/bin/env bash
# Fuzzes the C++ core through its C ABI entry with libFuzzer, address and
# undefined-behaviour sanitizers (harness: macros/core/fuzz/). Fails on any
# finding: a crash, a sanitizer report, a leak, an input slower than 1 s, an
# internal error, or an expansion that does not parse back.
#
# usage: scripts/fuzz.sh [SECONDS] [WORKERS]   (default 60 s on 4 workers)
#
# New inputs collect in build/fuzz-corpus (kept between runs, started from the
# checked-in seeds); an input that fails is written to build/fuzz-artifacts/.
# Replay one with build/fuzz/fuzz/fastmoor_fuzz FILE; once fixed, check it in
# under macros/core/fuzz/regressions/, which ctest replays in every build.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"
seconds="${1:-60}"
workers="${2:-4}"

# libFuzzer and the sanitizer runtimes come with clang (LeakSanitizer's in libclang-rt).
need_pkgs=()
for pkg in clang libclang-rt-14-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need_pkgs+=("$pkg")
done
if [ "${#need_pkgs[@]}" -gt 0 ]; then
  echo "installing: ${need_pkgs[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need_pkgs[@]}" >/dev/null
fi

cmake -S macros/core -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DFASTMOOR_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target fastmoor_fuzz >/dev/null
fuzzer=build/fuzz/fuzz/fastmoor_fuzz
seeds=macros/core/fuzz/corpus
corpus=build/fuzz-corpus
artifacts=build/fuzz-artifacts
mkdir -p "$corpus" "$artifacts"
log="$artifacts/fuzz.log"

# Every sanitizer report ends the run with an error.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# The inputs of fixed findings first: each must pass again.
"$fuzzer" -runs=0 macros/core/fuzz/regressions >/dev/null 2>"$log" || {
  tail -n 40 "$log" >&2
  echo "a fixed fuzz finding is back (macros/core/fuzz/regressions)" >&2
  exit 1
}

echo "fuzzing for ${seconds}s on $workers workers (log: $log)"
status=0
# Fork mode: the workers' new inputs merge into $corpus; timeouts, running out
# of memory and crashes all stop the run (libFuzzer would skip the first two).
"$fuzzer" -fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
  -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=4096 \
  -dict=macros/core/fuzz/fastmoor.dict -artifact_prefix="$artifacts/" -print_final_stats=1 \
  "$corpus" "$seeds" >"$log" 2>&1 || status=$?
# Fork mode's progress lines: "#EXECS: cov: .. corp: N .. oom/timeout/crash: a/b/c time: Ts ..".
last="$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)"
if [ -n "$last" ]; then
  echo "executions: $(echo "$last" | sed -E 's/^#([0-9]+):.*/\1/'), corpus: $(echo "$last" | sed -E 's/.* corp: ([0-9]+).*/\1/')," \
    "oom/timeout/crash: $(echo "$last" | sed -E 's/.*oom\/timeout\/crash: ([0-9/]+).*/\1/')"
fi
if [ "$status" -ne 0 ] || grep -qE '^(==[0-9]+==ERROR|SUMMARY: |fastmoor fuzz: )' "$log"; then
  grep -vE '^    #' "$log" | tail -n 60 >&2
  echo "fuzzing found a failing input (exit status $status): see $artifacts/" >&2
  exit 1
fi
echo "fuzzing: no findings"
