#!/usr/bin/env bash
# Expansion cost against input size: items of about 10k, 100k and 1M tokens in
# several shapes (struct, tuple struct and enum bodies, generics, #[pinned_drop]
# bodies with long expressions), through the C ABI entry, optimised build.
# Prints the best time of a few runs per size and the growth per 10x tokens.
#
# Wall time grows a little faster than the tokens once the item and its
# expansion outgrow the caches (a 1M-token struct expands to 8M tokens); with
# --instructions the script also counts the instructions executed (valgrind)
# for 50k to 400k tokens, which stay the same per token when the cost is linear.
#
# usage: scripts/bench-linear.sh [--instructions] [ARGS for fastmoor_bench_linear]
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"
instructions=0
if [ "${1:-}" = "--instructions" ]; then
  instructions=1
  shift
fi
cmake -S macros/core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j "$(nproc)" --target fastmoor_bench_linear >/dev/null
bench=build/core/fastmoor_bench_linear

"$bench" "$@"

if [ "$instructions" = 1 ]; then
  echo
  echo "instructions per input token (valgrind; the item's source is lexed in the same run):"
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
  for shape in "struct fields (derive)" "tuple struct fields (derive)" "enum variants (derive)" \
    "generics and where clause (derive)" "pinned_drop long expression" "pinned_drop long statements"; do
    line="$(printf '%-36s' "$shape")"
    for n in 50000 100000 200000 400000; do
      valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$bench" --runs 1 --min "$n" --max "$n" \
        --shape "$shape" >/dev/null 2>"$out/log"
      ir="$(grep -E '^(summary|totals):' "$out/cg" | head -n 1 | awk '{print $2}')"
      line+="$(awk -v ir="$ir" -v n="$n" 'BEGIN { printf "  %dk: %6.0f", n / 1000, ir / n }')"
    done
    echo "$line"
  done
fi
