#!/usr/bin/perl
# Sets the mode of every member of the ar archives given (.deb files) to 0644.
# CPack writes the members with whatever the umask leaves, and two packages of
# one commit must be the same byte for byte.
use strict;
use warnings;
for my $file (@ARGV) {
    open(my $f, '+<', $file) or die "$file: $!\n";
    binmode $f;
    my ($magic, $h) = ('', '');
    read($f, $magic, 8) == 8 && $magic eq "!<arch>\n" or die "$file: not an ar archive\n";
    while (read($f, $h, 60) == 60) {
        substr($h, 58, 2) eq "`\n" or die "$file: a broken member header\n";
        my $size = substr($h, 48, 10) + 0;
        substr($h, 40, 8) = sprintf('%-8s', '100644');
        seek($f, -60, 1) or die;
        print $f $h;
        seek($f, $size + ($size % 2), 1) or die;
    }
    close($f) or die "$file: $!\n";
}
