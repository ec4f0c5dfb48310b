# The tokens of Rust source text, as the expansion checks compare them:
# comments dropped, `::`, `->` and `=>` one token each, a lifetime one token,
# everything else as the lexer splits it. Loaded with `require` by
# scripts/check-snapshots.sh and scripts/compare-tokens.pl.
use strict;
use warnings;

sub rust_tokens {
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

1;
