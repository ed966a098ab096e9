#!/usr/bin/env bash
# The autopilot plays like a steady player: it clears levels on every
# difficulty, and after a game over it goes back to the title and starts
# another game on the same difficulty.
# label: unit
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"

# Levels seen in a trace, in order, repeats folded.
levels() { grep -o '"level":[0-9]*' "$1" | uniq | wc -l; }

for d in Easy Medium "quab mode" Hard Expert; do
    "$sim" --autopilot --difficulty "$d" --frames 15000 --trace 50 >"$work/trace" || fail "$d: status $?"
    n=$(levels "$work/trace")
    [ "$n" -ge 4 ] || fail "$d: only $((n - 1)) levels passed in 15000 frames"
    echo "$d: $((n - 1)) levels passed in 15000 frames"
done

# A script that holds the pointer in a corner for 3000 frames wins over the
# autopilot: every ball is lost and the title waits. Then the autopilot picks
# Hard again and plays on.
seq 0 2999 | sed 's/$/ pointer 600 100/' >"$work/away.script"
"$sim" --autopilot --difficulty Hard --script "$work/away.script" --frames 7000 --trace 1 >"$work/trace" ||
    fail "restart: status $?"
grep -q '"lifes":0,' "$work/trace" || fail "restart: the game never ended"
last=$(tail -1 "$work/trace")
[[ $last == *'"energy_rate":0.200000003,"ball_speed":14,'* ]] || fail "restart: not Hard again: $last"
[[ $last != *'"paddle_scale":0.600000024,'* ]] || fail "restart: still on the title"
score=$(sed 's/.*"score":\([0-9]*\),.*/\1/' <<<"$last")
[ "$score" -gt 0 ] || fail "restart: no points in the new game"

finish
