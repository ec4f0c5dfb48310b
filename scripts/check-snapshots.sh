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
# Then the command line (tests/expand/cli/): `--item`, `-` for standard
# input, `--help`, and the `FILE:LINE:COLUMN: message` errors.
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

# Tokens of Rust source text, comments dropped.
sub tokens {
    my ($text) = @_;
    $text =~ s{//[^\n]*}{}g;
    my @out;
    while ($text =~ m{\G\s*(
          "(?:\\.|[^"\\])*"
        | '[A-Za-z_][A-Za-z0-9_]*(?!')
        | '(?:\\.|[^'\\])'
        | (?:r\#)?[A-Za-z_][A-Za-z0-9_]*
        | [0-9][A-Za-z0-9_]*
        | ::|->|=>
        | \S
      )}gcx) {
        push @out, $1;
    }
    $text =~ m{\G\s*}gc;
    die "cannot read tokens at: " . substr($text, pos($text) // 0, 40) . "\n" if (pos($text) // 0) < length($text);
    return @out;
}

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
    if ! "$expand" --no-rustfmt "$once" | cmp -s "$once" -; then
      echo "the built-in layout of $file does not read back as the same tokens"
      status=1
    fi
  fi
  rm -f "$once"
done < <(git ls-files '*.rs')

# The command line.
cli=tests/expand/cli
fail() { echo "fastmoor-expand: $*"; status=1; }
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
code=0
"$expand" --item Missing "$cli/items.rs" > /dev/null 2> "$cli/err.tmp" || code=$?
[ "$code" = 1 ] && [ "$(cat "$cli/err.tmp")" = "$cli/items.rs:1:1: no #[fastmoor] item named \`Missing\`" ] ||
  fail "--item Missing: exit code $code, message: $(cat "$cli/err.tmp")"
"$expand" --help | head -n 1 | grep -q '^usage: fastmoor-expand' || fail "--help prints no usage line"
code=0
"$expand" --frobnicate "$cli/items.rs" > /dev/null 2>&1 || code=$?
[ "$code" = 2 ] || fail "an unknown option exits with $code, expected 2"
rm -f "$cli/out.tmp" "$cli/err.tmp"

if [ "$status" -ne 0 ]; then
  echo "expansion snapshots: FAILED" >&2
else
  echo "$count expansion snapshots checked, in both layouts; the layout of $layout_files files; the command line"
fi
exit "$status"
