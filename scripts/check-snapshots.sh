#!/usr/bin/env bash
# Checks the expansion snapshots of tests/expand/cases/ (regenerate them with
# scripts/update-snapshots.sh):
#  1. fastmoor-expand still prints exactly NAME.expanded.rs for NAME.rs;
#  2. the expansion contains the token sequences of NAME.tokens, written by
#     hand from the generator's templates: each `//= title` starts one
#     sequence, the sequences must appear in the file's order, each one
#     contiguous; with `//! exact` at the top they must make up the whole
#     expansion. Tokens are compared, not layout: `::`, `->` and `=>` are
#     single tokens only when printed joint, a lifetime is one token.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$REPO"

cmake -S macros/core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j "$(nproc)" --target fastmoor-expand >/dev/null

status=0
count=0
for input in tests/expand/cases/*.rs; do
  case "$input" in *.expanded.rs) continue ;; esac
  name="${input%.rs}"
  count=$((count + 1))
  actual="$(mktemp)"
  build/core/fastmoor-expand "$input" > "$actual"
  if ! diff -u "$name.expanded.rs" "$actual" > "$actual.diff"; then
    echo "snapshot changed: $name.expanded.rs (scripts/update-snapshots.sh regenerates it)"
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
if [ "$status" -ne 0 ]; then
  echo "expansion snapshots: FAILED" >&2
else
  echo "$count expansion snapshots checked"
fi
exit "$status"
