#!/usr/bin/env perl
# compare-tokens.pl EXPECTED ACTUAL: whether two Rust files hold the same
# tokens, as the expansion snapshots compare them (scripts/rust_tokens.pl).
# EXPECTED is the compiler's `-Zunpretty=expanded` output: the prelude it
# injects is dropped, and so is any comma before a closing delimiter, which
# its pretty-printer writes or leaves out by its own rules. Prints the first
# difference with the tokens around it; exits 1 when they differ, 2 on an
# unreadable file.
use strict;
use warnings;

sub slurp { local $/; open my $f, '<', $_[0] or die "$_[0]: $!\n"; my $s = <$f>; return $s; }

use File::Basename qw(dirname);
use Cwd qw(abs_path);
require(dirname(abs_path(__FILE__)) . "/rust_tokens.pl");

sub tokens {
    my @out = rust_tokens(@_);
    my @kept;
    for my $i (0 .. $#out) {
        next if $out[$i] eq ',' && $i < $#out && $out[$i + 1] =~ m/^[)\]}]$/;
        push @kept, $out[$i];
    }
    return @kept;
}

$SIG{__DIE__} = sub { print STDERR $_[0]; exit 2; };
my ($expected_file, $actual_file) = @ARGV;
my $expected = slurp($expected_file);
$expected =~ s{#!\[feature\(prelude_import\)\]}{};
$expected =~ s{#\[prelude_import\]\s*use\s+(?:std|core)::prelude::rust_\d+::\*;}{};
$expected =~ s{(?:#\[macro_use\]\s*)?extern\s+crate\s+(?:std|core);}{};
my @want = tokens($expected);
my @have = tokens(slurp($actual_file));
my $i = 0;
$i++ while $i < @want && $i < @have && $want[$i] eq $have[$i];
exit 0 if $i == @want && $i == @have;
my $from = $i > 12 ? $i - 12 : 0;
my $context = sub { my ($t) = @_; join(' ', @{$t}[$from .. ($i + 12 < $#$t ? $i + 12 : $#$t)]) };
print "$actual_file: token ", $i + 1, " differs from the compiler's expansion\n";
print "  compiler: ", $context->(\@want), "\n";
print "  tool:     ", $context->(\@have), "\n";
exit 1;
