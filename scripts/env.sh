# Sourced by the other scripts: installs what is missing and points cargo at
# Debian's packaged crates (this machine has no network access to crates.io).
# The scripts that source it stop at the first failure; an interactive shell
# (`source scripts/env.sh` by hand, for cargo commands of one's own) keeps
# its options, so that a failing command does not close it.
case $- in
  *i*) ;;
  *) set -euo pipefail ;;
esac

REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export REPO

need_pkgs=()
for pkg in g++ cmake make libgtest-dev valgrind librust-trybuild-dev librust-cc-dev librust-syn-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need_pkgs+=("$pkg")
done
if [ "${#need_pkgs[@]}" -gt 0 ]; then
  echo "installing: ${need_pkgs[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need_pkgs[@]}" >/dev/null
fi

# A private CARGO_HOME whose config replaces crates.io by the Debian registry.
# Nested cargo runs (trybuild's) inherit it through the environment.
export CARGO_HOME="$REPO/target/cargo-home"
mkdir -p "$CARGO_HOME"
cat > "$CARGO_HOME/config.toml" <<'TOML'
[source.crates-io]
replace-with = "debian"

[source.debian]
directory = "/usr/share/cargo/registry"

[net]
offline = true
TOML
# rustup's proxies live in the default cargo home.
for bin in "$HOME/.cargo/bin" /root/.cargo/bin /usr/local/cargo/bin; do
  if [ -d "$bin" ]; then PATH="$bin:$PATH"; fi
done
export PATH
export CARGO_TARGET_DIR="$REPO/target"
