#!/usr/bin/env bash
# Differential test of #[fastmoor] against rustc: generates N random valid
# items (default 200) from SEED (default: a new one per run, printed), checks
# each one as plain Rust first (the generator's self-check), then with the
# macro in editions 2015, 2018, 2021 and 2024, and reduces every failure to a
# standalone case in tests/differential/found/.
#
#     bash scripts/differential.sh [N] [SEED]
#     bash scripts/differential.sh replay     # compile and run the found cases
#
# Exit status: 0 all passed, 1 fastmoor failed, 2 the generator's own program
# was invalid (a fault of the generator, reported as such).
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

tool_target="$REPO/target/differential/tool"
CARGO_TARGET_DIR="$tool_target" cargo build --quiet --release \
  --manifest-path "$REPO/tests/differential/Cargo.toml"
tool="$tool_target/release/fastmoor-differential"

if [ "${1:-}" = "replay" ]; then
  exec "$tool" replay
fi

n="${1:-200}"
seed="${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"
echo "differential: $n items, seed $seed"
exec "$tool" run "$n" "$seed"
