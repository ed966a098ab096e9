#!/usr/bin/env bash
# Losing the focus or being minimised in play freezes the game: a run that
# pauses for a while, and is brought back by a tap or a key, ends in exactly
# the state of a run without the pause that is that much shorter. Any frame
# played, random number drawn or magnet pulled while away would show.
# label: unit
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"

# Run A: away from frame 100 to 200 (focus) and 300 to 340 (minimised).
cat >"$work/away.script" <<'S'
10 pointer 200 400
100 focus-lost
150 pointer 600 100      # moved over another window
180 focus-gained         # back, but play waits for a press
200 tap left             # used up: no magnet
260 pointer 400 420
300 minimise
320 restore
340 key a
S
# Run B: the same input, the paused frames left out.
cat >"$work/plain.script" <<'S'
10 pointer 200 400
100 pointer 600 100
160 pointer 400 420
S
"$sim" --seed 7 --difficulty Hard --frames 600 --script "$work/away.script" --dump >"$work/away.json" ||
  fail "the run with pauses failed"
"$sim" --seed 7 --difficulty Hard --frames 460 --script "$work/plain.script" --dump >"$work/plain.json" ||
  fail "the plain run failed"
diff -u "$work/plain.json" "$work/away.json" >"$work/diff" ||
  fail "pausing changed the game: $(head -20 "$work/diff")"
# And the pause is real: without the way back the game never moves again.
printf '10 pointer 200 400\n100 focus-lost\n' >"$work/gone.script"
"$sim" --seed 7 --difficulty Hard --frames 600 --script "$work/gone.script" --dump >"$work/gone.json"
"$sim" --seed 7 --difficulty Hard --frames 100 --script "$work/gone.script" --dump >"$work/hundred.json"
cmp -s "$work/gone.json" "$work/hundred.json" || fail "the game went on without the focus"
finish
