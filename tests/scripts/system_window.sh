#!/usr/bin/env bash
# The real window services: a clear message and status 1 without a display or
# without OpenGL, the canvas kept centred when the window is resized, shown
# whole and scaled down in a window smaller than it, and the close button
# working while the game is paused.
# label: window
set -uo pipefail
build=$1 src=$2
game=$build/kelvorin
. "$src/tests/support/e2e.sh"

# One line on stderr, nothing on stdout, status 1.
expect_refusal() {  # what, expected prefix, command...
  local what=$1 prefix=$2; shift 2
  local out err status
  out=$(mktemp) err=$(mktemp)
  timeout 30 "$@" >"$out" 2>"$err"
  status=$?
  [ "$status" = 1 ] || fail "$what: status $status (stderr: $(cat "$err"))"
  [ ! -s "$out" ] || fail "$what: wrote on stdout: $(cat "$out")"
  [ "$(wc -l <"$err")" = 1 ] || fail "$what: expected one line on stderr, got: $(cat "$err")"
  grep -q "^$prefix" "$err" || fail "$what: message is '$(cat "$err")'"
  rm -f "$out" "$err"
}

if [ -z "${E2E_INSIDE:-}" ]; then
  expect_refusal "no display" "kelvorin: cannot open a display: " \
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game"
  expect_refusal "no OpenGL" "kelvorin: no usable OpenGL: " \
    "$src/tests/support/with_xvfb.sh" -s "-screen 0 1024x768x24 -extension GLX" "$game"
fi
e2e_own_display "$0" "$@"

e2e_workdir "$build/system-window"
e2e_build_send_close

# Whole scales: the canvas keeps its size in a larger window, black around it.
e2e_start "$game" --whole-scale
wid=$(e2e_window) || fail "no game window appeared"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn"
e2e_click_medium || fail "no game started after clicking Medium"

# Larger: the canvas stays 640 x 480 in the middle of the client area, black around it.
win_x=$(( (E2E_DESKTOP_W - 680) / 2 )) win_y=$(( (E2E_DESKTOP_H - 520) / 2 ))
xdotool windowsize "$wid" 900 600
cx=$(( win_x + 900 / 2 - 320 )) cy=$(( win_y + 600 / 2 - 240 ))
centred_picture() { [ "$(e2e_mean 640 480 "$cx" "$cy")" -gt 1000 ]; }
left_black() { [ "$(e2e_mean $((cx - win_x)) 600 "$win_x" "$win_y")" = 0 ]; }
top_black() { [ "$(e2e_mean 900 $((cy - win_y)) "$win_x" "$win_y")" = 0 ]; }
e2e_wait_for 10 eval 'centred_picture && left_black && top_black'
centred_picture || fail "no picture where the centred canvas should be"
left_black || fail "left margin not black after resize"
top_black || fail "top margin not black after resize"
e2e_shot resized

# Smaller than the canvas (no window manager keeps a minimum here): the
# whole canvas scaled down to fit and centred, black beside it, never a
# cut-out of it. 300 x 200 shows it 266 x 200 from x 17; a narrow tile of
# 508 x 741 shows it 508 x 381 from y 180.
small_case() {  # W H, then the black strips and the picture: W H X Y each
  local w=$1 h=$2; shift 2
  xdotool windowsize "$wid" "$w" "$h"
  shown() {
    [ "$(e2e_mean "$1" "$2" $((win_x + $3)) $((win_y + $4)))" = 0 ] &&
      [ "$(e2e_mean "$5" "$6" $((win_x + $7)) $((win_y + $8)))" = 0 ] &&
      [ "$(e2e_mean "$9" "${10}" $((win_x + ${11})) $((win_y + ${12})))" -gt 1000 ]
  }
  e2e_wait_for 10 shown "$@" || { e2e_shot "small-${w}x${h}"; fail "a ${w}x${h} window does not show the whole canvas scaled down"; }
  e2e_shot "small-${w}x${h}"
}
small_case 300 200  14 200 0 0  14 200 286 0  250 180 25 10
small_case 508 741  508 170 0 0  508 170 0 571  490 360 9 190
xdotool windowsize "$wid" 900 600
e2e_wait_for 10 eval 'centred_picture && left_black && top_black' || fail "back at 900 x 600: the canvas is not centred"

# Paused, the close button still ends the game, with status 0.
xdotool key p
e2e_wait_for 10 e2e_pointer_stays 300 50 || fail "P did not pause the game"
"$E2E_WORK/send_close" "$wid"
e2e_wait_exit || fail "closing the paused game did not end it"
[ "$E2E_STATUS" = 0 ] || fail "close while paused: exit status $E2E_STATUS"
echo "PASS"
