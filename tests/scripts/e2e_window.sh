#!/usr/bin/env bash
# The real game in a window: one window with the game's caption and a 680 x 520
# client area, a drawn canvas, and status 0 on Escape and on the close button.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
e2e_own_display "$0" "$@"

e2e_workdir "$build/e2e-window"
e2e_build_send_close
game=$build/kelvorin

# Start-up: one window, exact caption and client size, a canvas that is not black.
t0=$(date +%s%N)
e2e_start "$game"
ids=$(e2e_window) || fail "no game window appeared"
t_window=$(date +%s%N)
[ "$(echo "$ids" | wc -l)" -eq 1 ] || fail "expected one game window, found: $ids"
wid=$ids
name=$(xdotool getwindowname "$wid")
[ "$name" = "$E2E_TITLE" ] || fail "window caption is '$name'"
# The icon is set just after the window is mapped, as a window manager would see it.
has_icon() { xprop -id "$wid" _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)"; }
e2e_wait_for 5 has_icon || fail "the window has no 64 x 64 icon"
geom=$(xwininfo -id "$wid")
w=$(echo "$geom" | awk '/Width:/ {print $2}')
h=$(echo "$geom" | awk '/Height:/ {print $2}')
[ "$w" = 680 ] && [ "$h" = 520 ] || fail "client area is ${w}x${h}"
e2e_wait_for 5 e2e_canvas_lit
t_drawn=$(date +%s%N)
e2e_canvas_lit || fail "canvas stays black (mean $(e2e_canvas_mean))"
echo "start-up: window mapped after $(( (t_window - t0) / 1000000 )) ms," \
     "title drawn after $(( (t_drawn - t0) / 1000000 )) ms (polled every ~0.1 s)"
e2e_shot title

# Escape held on the title starts a game; the first frame then quits. The
# title reads the key as held in a frame, so it stays down until the game ends.
xdotool windowfocus "$wid"
e2e_pointer 320 200
xdotool keydown Escape
e2e_wait_exit
ended=$?
xdotool keyup Escape
[ "$ended" = 0 ] || fail "Escape did not end the game"
[ "$E2E_STATUS" = 0 ] || fail "Escape: exit status $E2E_STATUS"

# The close button on the title screen.
e2e_start "$game"
wid=$(e2e_window) || fail "no game window appeared (second run)"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn (second run)"
"$E2E_WORK/send_close" "$wid"
e2e_wait_exit || fail "closing the title did not end the game"
[ "$E2E_STATUS" = 0 ] || fail "close on the title: exit status $E2E_STATUS"

# The close button during play ("Medium" clicked first).
e2e_start "$game"
wid=$(e2e_window) || fail "no game window appeared (third run)"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn (third run)"
e2e_click_medium || fail "no game started after clicking Medium"
kill -0 "$E2E_PID" 2>/dev/null || fail "the game ended after the click"
"$E2E_WORK/send_close" "$wid"
e2e_wait_exit || fail "closing during play did not end the game"
[ "$E2E_STATUS" = 0 ] || fail "close during play: exit status $E2E_STATUS"
echo "PASS"
