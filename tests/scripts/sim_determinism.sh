#!/usr/bin/env bash
# The same arguments give byte-identical output on every run, whatever the
# input source; the seed is what changes the game.
# label: unit
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"

cat >"$work/play.script" <<'SCRIPT'
-1 key r
0 pointer 40 380
30 down left
90 up left
120 down right
150 up right
200 key p
230 key space
300 resize 900 700
400 focus-lost
500 pointer 5000 -300
SCRIPT

runs=(
    "--seed 3 --frames 900 --dump --trace 7 --script $work/play.script"
    "--seed 11 --difficulty Expert --frames 4000 --autopilot --dump --trace 100"
    "--seed 5 --difficulty Hard --level 9 --frames 3000 --storm 42 --dump --trace 50"
)
for args in "${runs[@]}"; do
    # shellcheck disable=SC2086
    "$sim" $args >"$work/a" 2>&1 || fail "$args: status $?"
    # shellcheck disable=SC2086
    "$sim" $args >"$work/b" 2>&1
    cmp -s "$work/a" "$work/b" || fail "$args: two runs differ: $(diff "$work/a" "$work/b" | head -4)"
    [ "$(grep -c '^{"frame"' "$work/a")" -gt 10 ] || fail "$args: trace missing"
done

# The serve direction is random: other seeds, other games.
"$sim" --seed 1 --frames 300 --dump >"$work/s1"
"$sim" --seed 2 --frames 300 --dump >"$work/s2"
cmp -s "$work/s1" "$work/s2" && fail "seeds 1 and 2 played the same game"

finish
