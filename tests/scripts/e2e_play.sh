#!/usr/bin/env bash
# The real game played through its window: title, a click on "Medium" starts
# a game, P pauses and any key resumes, Escape quits with status 0.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
e2e_own_display "$0" "$@"

e2e_workdir "$build/e2e-play"
game=$build/kelvorin

e2e_start "$game"
wid=$(e2e_window) || fail "no game window appeared"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn"
e2e_shot title

# On the title the pointer goes where it is put: nothing holds it.
e2e_pointer_stays 300 50 || fail "pointer moved on the title: $(e2e_pointer_pos)"

e2e_click_medium || fail "no game started after clicking Medium"
# In play the pointer is held where the paddle can follow it (paddle y 300..450).
e2e_pointer 300 50
e2e_wait_for 10 e2e_pointer_at 300 280 || fail "the pointer is not held in play: at $(e2e_pointer_pos)"
# A second of play for the screenshot.
e2e_pointer 320 400; sleep 1
e2e_shot play

# P pauses: no frame runs, so the pointer stays put and the picture stands still.
xdotool key p
e2e_wait_for 10 e2e_pointer_stays 300 50 || fail "pointer corrected while paused"
# Half a second apart: the frames that would change the picture get their time.
e2e_shot paused1; sleep 0.5; e2e_shot paused2
diff=$(compare -metric AE "$E2E_WORK/paused1.png" "$E2E_WORK/paused2.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the picture changed while paused ($diff pixels)"
hz=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$E2E_PID/stat"; }
# Five seconds of pause, measured as they pass.
c0=$(cpu); sleep 5; c1=$(cpu)
echo "idle CPU while paused: $(( (c1 - c0) * 100 / (5 * hz) ))% of one core over 5 s" \
     "($((c1 - c0)) ticks at $hz Hz)"

# Any key resumes: frames run again and hold the pointer.
xdotool key space
e2e_wait_for 10 e2e_pointer_at 300 280 || fail "the game did not resume: pointer at $(e2e_pointer_pos)"

xdotool key Escape
e2e_wait_exit || fail "Escape did not end the game"
[ "$E2E_STATUS" = 0 ] || fail "Escape: exit status $E2E_STATUS"
echo "PASS"
