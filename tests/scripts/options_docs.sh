#!/usr/bin/env bash
# The game's options as its --help prints them (from the one table that also
# parses them) are the ones the man page and README's command-line table
# name: every option in each, none extra. Short names (-h) go in the man page too.
# label: unit
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
man=$src/packaging/kelvorin.6.in
readme=$src/README.md

# Option names of a --help listing: the first column of its lines that start with an option.
help_options() { sed -n 's/^  \(--*[a-z][a-z0-9-]*\(, -[a-z]\)\{0,1\}\).*/\1/p' "$1" | tr ',' '\n' | tr -d ' ' | sort -u; }
# The names the man page gives its OPTIONS entries (the line after each .TP), and its SYNOPSIS's.
man_options() {
  awk '/^\.SH /{s=$2} s=="OPTIONS" && tp {print} {tp = s=="OPTIONS" && /^\.TP/}' "$1" |
    grep -oE '\\-(\\-)?[a-z][a-z0-9\\-]*' | sed 's/\\-/-/g' | sort -u
}
man_synopsis() {
  awk '/^\.SH /{s=$2; next} s=="SYNOPSIS"' "$1" | grep -oE '\\-\\-[a-z][a-z0-9\\-]*' | sed 's/\\-/-/g' | sort -u
}
# README: the options named in the rows of its table of `kelvorin ...` commands.
readme_options() { grep '^| `kelvorin ' "$1" | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u; }

# same WHAT LIST_A LIST_B: the two lists of names are equal, or each difference is named.
same() {
  local what=$1
  local missing extra
  missing=$(comm -23 "$2" "$3" | tr '\n' ' ') extra=$(comm -13 "$2" "$3" | tr '\n' ' ')
  [ -z "$missing" ] || fail "$what lacks: $missing"
  [ -z "$extra" ] || fail "$what names options the game does not have: $extra"
}

check_docs() {  # HELP MAN README
  help_options "$1" >"$work/help.opts"
  [ "$(wc -l <"$work/help.opts")" -ge 5 ] || fail "--help lists no options: $(head -c 300 "$1")"
  grep -- '^--' "$work/help.opts" >"$work/help.long"
  man_options "$2" >"$work/man.opts"
  man_synopsis "$2" >"$work/man.synopsis"
  readme_options "$3" >"$work/readme.opts"
  same "the man page's OPTIONS" "$work/help.opts" "$work/man.opts"
  same "the man page's SYNOPSIS" "$work/help.long" "$work/man.synopsis"
  same "README's command-line table" "$work/help.long" "$work/readme.opts"
}

"$build/kelvorin" --help >"$work/help.txt" 2>"$work/err" || fail "kelvorin --help failed: $(cat "$work/err")"
check_docs "$work/help.txt" "$man" "$readme"

finish
