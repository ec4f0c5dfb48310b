#!/usr/bin/env bash
# Expansion benchmark: rustc time and peak memory for N annotated items against
# the same code written by hand (the expansion itself), and against a floor
# macro that only converts the items' tokens there and back. Needs nothing
# outside the repository. Usage: scripts/bench-expand.sh [N] [RUNS]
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

# Every rustc call goes through this wrapper, which records the peak resident
# memory (KiB, GNU time's %M) of the bench crate's own compilation.
wrapper="$work/peak-rss.sh"
cat > "$wrapper" <<'WRAP'
#!/usr/bin/env bash
case " $* " in
  *" --crate-name bench_"*) exec /usr/bin/time -f %M -o "$BENCH_PEAK_RSS" "$@" ;;
esac
exec "$@"
WRAP
chmod +x "$wrapper"
export RUSTC_WRAPPER="$wrapper" BENCH_PEAK_RSS=/dev/null
if [ ! -x /usr/bin/time ]; then
  echo "GNU time (/usr/bin/time) is needed for the memory figures: apt-get install time" >&2
  exit 1
fi

measure() {  # crate -> best of $runs, seconds; sets peak (KiB, smallest of the runs)
  (cd "$work/$1" && cargo build -q >/dev/null 2>&1) || { echo "bench crate $1 failed to build" >&2; exit 1; }
  peak=""
  best=""
  for _ in $(seq 1 "$runs"); do
    touch "$work/$1/src/lib.rs"
    s=$(date +%s.%N)
    (cd "$work/$1" && BENCH_PEAK_RSS="$work/$1.rss" cargo build -q >/dev/null 2>&1)
    e=$(date +%s.%N)
    m=$(tail -n 1 "$work/$1.rss")
    if [ -z "$peak" ] || [ "$m" -lt "$peak" ]; then peak=$m; fi
    t=$(echo "$e - $s" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  echo "$best $peak" > "$work/$1.result"
}

measure handwritten; read -r hand hand_rss < "$work/handwritten.result"
measure floor; read -r floor floor_rss < "$work/floor.result"
measure annotated; read -r ours ours_rss < "$work/annotated.result"
printf 'items: %s, best of %s builds (dev profile); peak memory of rustc building the crate\n' "$n" "$runs"
printf 'hand-written:     %6.3f s             %7d KiB\n' "$hand" "$hand_rss"
printf 'floor (tokens):   %6.3f s  (+%.3f s)  %7d KiB (%.3fx)\n' "$floor" "$(echo "$floor - $hand" | bc)" "$floor_rss" "$(echo "$floor_rss / $hand_rss" | bc -l)"
printf 'fastmoor:         %6.3f s  (+%.3f s)  %7d KiB (%.3fx)\n' "$ours" "$(echo "$ours - $hand" | bc)" "$ours_rss" "$(echo "$ours_rss / $hand_rss" | bc -l)"
