#!/usr/bin/env bash
# Checks the expansion snapshots of tests/expand/cases/ (regenerate them with
# scripts/update-snapshots.sh):
#  1. `fastmoor-expand --no-rustfmt` still prints exactly NAME.expanded.rs for
#     NAME.rs (the built-in layout), and `fastmoor-expand` exactly
#     NAME.rustfmt.rs (the layout of the toolchain's rustfmt; skipped with a
#     note when rustfmt is not on PATH or is another version than the one in
#     tests/expand/rustfmt-version);
#  2. the built-in layout is only layout: expanding NAME.expanded.rs again
#     prints it unchanged, so its text lexes back to the very same tokens
#     (checked as well on every Rust file of the repository);
#  3. the expansion contains the token sequences of NAME.tokens, written by
#     hand from the generator's templates: each `//= title` starts one
#     sequence, the sequences must appear in the file's order, each one
#     contiguous; with `//! exact` at the top they must make up the whole
#     expansion. Tokens are compared, not layout: `::`, `->` and `=>` are
#     single tokens only when printed joint, a lifetime is one token.
# Then the expander against the compiler (tests/expand/compiler/src/lib.rs,
# every way of naming the attributes and of configuring items with `cfg`
# and `cfg_attr`): its expansion holds the very tokens of the compiler's own
# `-Zunpretty=expanded` (nightly; skipped with a note without it), built and
# expanded with the same options. Then the command line (tests/expand/cli/):
# `--item` (also on a nested item), `-` for standard input, `--help`,
# `--version`, `--edition` and the edition of the nearest Cargo.toml, the
# `FILE:LINE:COLUMN: message` errors and `FILE:LINE:COLUMN: warning: ..`
# warnings, and a rustfmt step that leaves the files a `mod` declares alone.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

cmake -S macros/core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j "$(nproc)" --target fastmoor-expand >/dev/null
expand="${FASTMOOR_EXPAND:-build/core/fastmoor-expand}"
# The rustfmt snapshots are checked with the rustfmt they were made with
# (tests/expand/rustfmt-version); another version may lay out differently.
have_rustfmt=0
rustfmt_note="rustfmt is not on PATH"
if command -v rustfmt >/dev/null; then
  if [ "$(rustfmt --version)" = "$(cat tests/expand/rustfmt-version)" ]; then
    have_rustfmt=1
  else
    rustfmt_note="$(rustfmt --version) is not $(cat tests/expand/rustfmt-version)"
  fi
fi

status=0
count=0
for input in tests/expand/cases/*.rs; do
  case "$input" in *.expanded.rs | *.rustfmt.rs) continue ;; esac
  name="${input%.rs}"
  count=$((count + 1))
  actual="$(mktemp)"
  "$expand" --no-rustfmt "$input" > "$actual"
  if ! diff -u "$name.expanded.rs" "$actual" > "$actual.diff"; then
    echo "snapshot changed: $name.expanded.rs (scripts/update-snapshots.sh regenerates it)"
    cat "$actual.diff"
    status=1
  fi
  if ! "$expand" --no-rustfmt "$actual" | diff -u "$actual" - > "$actual.diff"; then
    echo "the built-in layout of $name.rs does not read back as the same tokens:"
    cat "$actual.diff"
    status=1
  fi
  if [ "$have_rustfmt" = 1 ] && ! "$expand" "$input" | diff -u "$name.rustfmt.rs" - > "$actual.diff"; then
    echo "snapshot changed: $name.rustfmt.rs (scripts/update-snapshots.sh regenerates it)"
    cat "$actual.diff"
    status=1
  fi
  if ! perl - "$name.tokens" "$actual" <<'PERL'
use strict;
use warnings;

require "$ENV{REPO}/scripts/rust_tokens.pl";
sub tokens { return rust_tokens(@_); }

sub slurp { local $/; open my $f, '<', $_[0] or die "$_[0]: $!\n"; my $s = <$f>; return $s; }

my ($spec_file, $actual_file) = @ARGV;
my $expected = slurp($spec_file);
my @actual = tokens(slurp($actual_file));
my $exact = $expected =~ m{\A//! exact\b};

# Split into titled sequences.
my @seqs;
for my $line (split /\n/, $expected) {
    if ($line =~ m{^\s*//= ?(.*)}) {
        if (@seqs && !@{$seqs[-1]{lines}} ) { $seqs[-1]{title} .= " $1"; next; }
        push @seqs, { title => $1, lines => [] };
    } elsif (@seqs) {
        push @{$seqs[-1]{lines}}, $line;
    }
}
die "$spec_file: no `//=` sequences\n" unless @seqs;

my $pos = 0;
my $ok = 1;
for my $s (@seqs) {
    my @want = tokens(join("\n", @{$s->{lines}}));
    my $found = -1;
    OUTER: for (my $i = $pos; $i + @want <= @actual; $i++) {
        for my $k (0 .. $#want) { next OUTER if $actual[$i + $k] ne $want[$k]; }
        $found = $i;
        last;
    }
    if ($exact && $found != $pos) {
        # Report where the whole expansion departs from the sequence.
        my $k = 0;
        $k++ while $k < @want && $pos + $k < @actual && $actual[$pos + $k] eq $want[$k];
        my $ctx = join(' ', @actual[$pos + $k .. ($pos + $k + 12 < $#actual ? $pos + $k + 12 : $#actual)]);
        print "$spec_file: `$s->{title}`: token ", $k + 1, " expected `", ($want[$k] // 'end of sequence'),
              "`, the expansion has: $ctx\n";
        $ok = 0;
        last;
    }
    if ($found < 0) {
        print "$spec_file: `$s->{title}` not found (in order) in the expansion\n";
        $ok = 0;
        next;
    }
    $pos = $found + @want;
}
if ($ok && $exact && $pos != @actual) {
    print "$spec_file: the expansion goes on after the last sequence: ",
          join(' ', @actual[$pos .. ($pos + 12 < $#actual ? $pos + 12 : $#actual)]), "\n";
    $ok = 0;
}
exit($ok ? 0 : 1);
PERL
  then
    status=1
  fi
  rm -f "$actual" "$actual.diff"
done
if [ "$have_rustfmt" = 0 ]; then
  echo "$rustfmt_note: the rustfmt layout snapshots were skipped"
fi

# The built-in layout of every Rust file of the repository reads back as the
# same tokens too (a file the tool rejects, such as a compile-fail test with
# a syntax error, is skipped).
layout_files=0
while IFS= read -r file; do
  once="$(mktemp)"
  if "$expand" --no-rustfmt "$file" > "$once" 2> /dev/null; then
    layout_files=$((layout_files + 1))
    if ! "$expand" --no-rustfmt "$once" 2> /dev/null | cmp -s "$once" -; then
      echo "the built-in layout of $file does not read back as the same tokens"
      status=1
    fi
  fi
  rm -f "$once"
done < <(git ls-files '*.rs')

fail() { echo "fastmoor-expand: $*"; status=1; }
scratch="$(mktemp -d)"

# The expander against the compiler. The build options of both sides: what
# the compiler is given, the expander is told.
compiler_crate=tests/expand/compiler
compiler_note=""
build_options=(--features a)
cfg_options=(--cfg test --cfg my_flag --cfg 'my_key="v"')
if cargo +nightly --version >/dev/null 2>&1; then
  if cargo +nightly rustc --quiet --manifest-path "$compiler_crate/Cargo.toml" --target-dir target/expand-compiler \
    "${build_options[@]}" -- "${cfg_options[@]}" -Zunpretty=expanded > "$scratch/compiler.rs" 2> "$scratch/compiler.err"; then
    "$expand" --no-rustfmt "${build_options[@]}" "${cfg_options[@]}" "$compiler_crate/src/lib.rs" \
      > "$scratch/tool.rs" 2> "$scratch/tool.err" || fail "$compiler_crate/src/lib.rs: $(cat "$scratch/tool.err")"
    perl scripts/compare-tokens.pl "$scratch/compiler.rs" "$scratch/tool.rs" ||
      fail "the expansion of $compiler_crate/src/lib.rs is not the compiler's"
    [ ! -s "$scratch/tool.err" ] || fail "warnings although the options decide every predicate: $(cat "$scratch/tool.err")"
    # Told other options than the build's, the expander must differ: the
    # comparison sees what the options change.
    "$expand" --no-rustfmt "${cfg_options[@]}" "$compiler_crate/src/lib.rs" > "$scratch/tool-other.rs" 2> /dev/null
    code=0
    perl scripts/compare-tokens.pl "$scratch/compiler.rs" "$scratch/tool-other.rs" > /dev/null || code=$?
    [ "$code" = 1 ] || fail "without --features a, comparing with the compiler's expansion exits with $code, expected 1"
  else
    fail "cargo +nightly rustc -Zunpretty=expanded failed on $compiler_crate:"
    cat "$scratch/compiler.err"
  fi
else
  compiler_note="no nightly toolchain (cargo +nightly): the comparison with the compiler's expansion was skipped"
fi

# The command line.
cli=tests/expand/cli
"$expand" --no-rustfmt "$cli/layout.rs" | diff -u "$cli/layout.expanded.rs" - || fail "the built-in layout of $cli/layout.rs changed"
if [ "$have_rustfmt" = 1 ]; then
  "$expand" "$cli/layout.rs" | diff -u "$cli/layout.rustfmt.rs" - || fail "the rustfmt layout of $cli/layout.rs changed"
fi
for expected in "$cli"/*.*.expanded.rs; do
  base="${expected%.expanded.rs}"
  item="${base##*.}"
  input="${base%.*}.rs"
  "$expand" --no-rustfmt --item "$item" "$input" | diff -u "$expected" - || fail "--item $item $input changed"
  "$expand" --no-rustfmt --item "$item" - < "$input" | diff -u "$expected" - || fail "- (standard input) differs from the file"
done
for input in "$cli"/errors/*.rs; do
  code=0
  "$expand" "$input" > "$cli/out.tmp" 2> "$cli/err.tmp" || code=$?
  [ "$code" = 1 ] || fail "$input: exit code $code, expected 1"
  [ ! -s "$cli/out.tmp" ] || fail "$input: printed an expansion despite the error"
  diff -u "${input%.rs}.stderr" "$cli/err.tmp" || fail "$input: the message changed"
done
# Warnings: what the file alone cannot tell, on standard error; the exit code stays 0.
for input in "$cli"/warnings/*.rs; do
  case "$input" in *.expanded.rs) continue ;; esac
  code=0
  "$expand" --no-rustfmt "$input" > "$cli/out.tmp" 2> "$cli/err.tmp" || code=$?
  [ "$code" = 0 ] || fail "$input: exit code $code, expected 0"
  diff -u "${input%.rs}.stderr" "$cli/err.tmp" || fail "$input: the warnings changed"
  diff -u "${input%.rs}.expanded.rs" "$cli/out.tmp" || fail "$input: the expansion changed"
done
# Options the expander rejects: exit code 2.
for bad in "--edition 2019" "--cfg =x" "--cfg name=unquoted"; do
  code=0
  # shellcheck disable=SC2086 # the option and its value, split on purpose
  "$expand" $bad "$cli/items.rs" > /dev/null 2>&1 || code=$?
  [ "$code" = 2 ] || fail "\`$bad\` exits with $code, expected 2"
done
# --version: the package version of the cargo manifests.
version="$(sed -n 's/^version = "\(.*\)"/\1/p' Cargo.toml | head -n 1)"
[ "$("$expand" --version)" = "fastmoor-expand $version" ] || fail "--version prints: $("$expand" --version)"
if [ "$have_rustfmt" = 1 ]; then
  # The edition: 2024 syntax formats with `--edition 2024`, fails with 2021
  # (the built-in layout follows, with a note), and by default takes the
  # edition of the nearest Cargo.toml, through `edition.workspace = true` too,
  # for a file and, from the current directory, for standard input.
  letchains="$cli/edition/let_chains.rs"
  expand_path="$(cd "$(dirname "$expand")" && pwd)/$(basename "$expand")"
  "$expand" --edition 2024 "$letchains" > "$scratch/2024.rs" 2> "$cli/err.tmp"
  [ ! -s "$cli/err.tmp" ] || fail "--edition 2024: $(cat "$cli/err.tmp")"
  grep -q '^        && let Some(y) = b$' "$scratch/2024.rs" || fail "--edition 2024: the let chain is not laid out by rustfmt"
  "$expand" --edition 2021 "$letchains" > "$scratch/2021.rs" 2> "$cli/err.tmp"
  [ "$(cat "$cli/err.tmp")" = "fastmoor-expand: rustfmt failed (edition 2021); the built-in layout follows" ] ||
    fail "--edition 2021 on let chains: $(cat "$cli/err.tmp")"
  "$expand" --no-rustfmt "$letchains" | cmp -s "$scratch/2021.rs" - || fail "--edition 2021: not the built-in layout"
  mkdir -p "$scratch/package/src" "$scratch/workspace/member/src" "$scratch/none"
  printf '[package]\nname = "p"\nversion = "0.0.0"\nedition = "2024"\n' > "$scratch/package/Cargo.toml"
  printf '[workspace]\nmembers = ["member"]\n\n[workspace.package]\nedition = "2024"\n' > "$scratch/workspace/Cargo.toml"
  printf '[package]\nname = "m"\nversion = "0.0.0"\nedition.workspace = true\n' > "$scratch/workspace/member/Cargo.toml"
  for dir in package/src workspace/member/src; do
    cp "$letchains" "$scratch/$dir/lib.rs"
    "$expand" "$scratch/$dir/lib.rs" 2> "$cli/err.tmp" | cmp -s "$scratch/2024.rs" - ||
      fail "the edition of $dir/../Cargo.toml is not used: $(cat "$cli/err.tmp")"
    (cd "$scratch/$dir" && "$expand_path" - < lib.rs 2> /dev/null) | cmp -s "$scratch/2024.rs" - ||
      fail "standard input in $dir: the edition of the Cargo.toml above the current directory is not used"
  done
  # rustfmt formats standard input: a `mod helper;` in the file makes it
  # read no `helper.rs`, neither beside the file nor in TMPDIR, and it writes
  # nothing anywhere (a scratch TMPDIR stays as it was).
  neighbour="$scratch/neighbour"
  mkdir -p "$neighbour/tmp"
  printf 'mod helper;\n#[fastmoor] struct S<T> { #[pin] a: T }\n' > "$neighbour/main.rs"
  printf 'fn   unformatted( ) {  }\n' | tee "$neighbour/helper.rs" > "$neighbour/tmp/helper.rs"
  cp "$neighbour/helper.rs" "$scratch/helper.orig"
  (cd "$neighbour" && find . -type f -exec md5sum {} + | sort) > "$scratch/before"
  TMPDIR="$neighbour/tmp" "$expand" --edition 2021 "$neighbour/main.rs" > "$scratch/main.out" 2> "$cli/err.tmp"
  [ ! -s "$cli/err.tmp" ] || fail "a file declaring \`mod helper;\`: $(cat "$cli/err.tmp")"
  (cd "$neighbour" && find . -type f -exec md5sum {} + | sort) > "$scratch/after"
  diff -u "$scratch/before" "$scratch/after" || fail "the rustfmt step changed files beside the input or in TMPDIR"
  cmp -s "$scratch/helper.orig" "$neighbour/helper.rs" || fail "helper.rs was rewritten"
  "$expand" --no-rustfmt "$neighbour/main.rs" | rustfmt --edition 2021 | cmp -s "$scratch/main.out" - ||
    fail "a file declaring \`mod helper;\` is not laid out by rustfmt"
fi
code=0
"$expand" --item Missing "$cli/items.rs" > /dev/null 2> "$cli/err.tmp" || code=$?
[ "$code" = 1 ] && [ "$(cat "$cli/err.tmp")" = "$cli/items.rs:1:1: no #[fastmoor] item named \`Missing\`" ] ||
  fail "--item Missing: exit code $code, message: $(cat "$cli/err.tmp")"
"$expand" --help | head -n 1 | grep -q '^usage: fastmoor-expand' || fail "--help prints no usage line"
code=0
"$expand" --frobnicate "$cli/items.rs" > /dev/null 2>&1 || code=$?
[ "$code" = 2 ] || fail "an unknown option exits with $code, expected 2"
rm -f "$cli/out.tmp" "$cli/err.tmp"
rm -rf "$scratch"
if [ -n "$compiler_note" ]; then
  echo "$compiler_note"
fi

if [ "$status" -ne 0 ]; then
  echo "expansion snapshots: FAILED" >&2
else
  echo "$count expansion snapshots checked, in both layouts; the layout of $layout_files files; the expansion against the compiler's; the command line"
fi
exit "$status"
