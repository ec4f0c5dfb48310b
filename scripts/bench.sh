#!/usr/bin/env bash
# The project's own benchmarks; they need nothing outside the repository.
#
#   bash scripts/bench.sh build [ROUNDS]     what a clean build costs a user
#   bash scripts/bench.sh expand [N] [RUNS]  what expansion costs (scripts/bench-expand.sh)
#   bash scripts/bench.sh linear [ARGS]      cost against input size (scripts/bench-linear.sh)
#
# `build` times, in interleaved rounds, clean dev builds of:
#   user      a crate with no items that depends on fastmoor: wall and CPU
#             (user+sys of every process), on all cores;
#   syn+user  on 2 CPUs (taskset, -j2), a crate that depends on syn, quote and
#             proc-macro2 anyway and on fastmoor, beside `syn` (the same crate
#             without fastmoor): what adding the macro costs in most users'
#             dependency graphs and on small CI machines.
# and prints the median of each.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

what="${1:-build}"
shift || true
case "$what" in
  expand) exec bash scripts/bench-expand.sh "$@" ;;
  linear) exec bash scripts/bench-linear.sh "$@" ;;
  build) ;;
  *) echo "usage: bash scripts/bench.sh build [ROUNDS] | expand [N] [RUNS] | linear [ARGS]" >&2; exit 2 ;;
esac

rounds="${1:-5}"
work="$REPO/target/bench-build"
mkdir -p "$work"

crate() {  # name, dependency lines
  mkdir -p "$work/$1/src"
  : > "$work/$1/src/lib.rs"
  printf '[package]\nname = "bench-%s"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n[workspace]\n\n[dependencies]\n%s\n' \
    "$1" "$2" > "$work/$1/Cargo.toml"
}
fastmoor_dep="fastmoor = { path = \"$REPO/fastmoor\" }"
syn_deps='proc-macro2 = "1"
quote = "1"
syn = { version = "1", features = ["full", "visit-mut"] }'
crate user "$fastmoor_dep"
crate syn "$syn_deps"
crate syn-user "$syn_deps
$fastmoor_dep"
# Fetch-free resolution once, outside the timings.
for c in user syn syn-user; do
  (cd "$work/$c" && cargo generate-lockfile -q --offline)
done

on2() { if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then taskset -c 0,1 "$@"; else "$@"; fi; }

results="$work/results.tsv"
: > "$results"
clean_build() {  # label, crate, runner...
  local label=$1 c=$2
  shift 2
  rm -rf "$work/target-$c"
  local t0 t1 cpu
  t0=$(date +%s.%N)
  cpu=$( { TIMEFORMAT='%U %S'; time "$@" cargo build -q --offline --manifest-path "$work/$c/Cargo.toml" \
      --target-dir "$work/target-$c" >/dev/null 2>"$work/$c.log"; } 2>&1 | tail -n 1)
  t1=$(date +%s.%N)
  printf '%s\t%s\t%s\n' "$label" "$(echo "$t1 - $t0" | bc)" "$(echo "$cpu" | awk '{ print $1 + $2 }')" >> "$results"
}
for r in $(seq 1 "$rounds"); do
  echo "round $r of $rounds" >&2
  clean_build user user env
  clean_build syn syn on2 env CARGO_BUILD_JOBS=2
  clean_build syn+user syn-user on2 env CARGO_BUILD_JOBS=2
done

python3 - "$results" <<'PY'
import statistics, sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.strip()]
def med(label, col):
    return statistics.median(float(r[col]) for r in rows if r[0] == label)
print(f"clean dev builds, medians of {sum(r[0] == 'user' for r in rows)} rounds")
print(f"  a crate using fastmoor, all cores:  wall {med('user', 1):6.3f} s  CPU {med('user', 2):6.3f} s")
syn, both = med("syn", 1), med("syn+user", 1)
print(f"  2 CPUs, syn alone:                  wall {syn:6.3f} s")
print(f"  2 CPUs, syn and fastmoor:           wall {both:6.3f} s  (+{both - syn:.3f} s for fastmoor)")
PY
