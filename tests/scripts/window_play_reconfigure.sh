#!/usr/bin/env bash
# On X11 under openbox, on a 1280 x 960 screen (fullscreen shows the canvas
# at exactly twice its size, from the corner): F in play and F again leave
# the game's pointer, and so the paddle, where it was (no change of the
# game's pointer at all, and the X pointer put where the game has it), and
# the X screensaver is suspended in play only: with a timeout of a second,
# the server blanks the screen on the title and in a pause, and in play it
# does not, whatever the time without input.
# label: window
set -uo pipefail
build=$1 src=$2
if [ -z "${RECONFIGURE_INNER:-}" ]; then
  RECONFIGURE_INNER=1 exec "$src/tests/support/with_xvfb.sh" -s "-screen 0 1280x960x24" bash "$0" "$@"
fi
. "$src/tests/support/e2e.sh"
e2e_workdir "$build/window-play-reconfigure"
trap 'e2e_stop; e2e_stop_openbox' EXIT
cc -o "$E2E_WORK/screensaver_state" "$src/tests/support/screensaver_state.c" -lXss -lX11 ||
  fail "cannot build screensaver_state"
# The screensaver after more than its timeout (1 s) without input: blanks
# prints "on" once it has blanked, stays "off" once the server has seen 2 s
# without input and still not blanked. The screensaver is off again after.
saver_after_idle() {
  local state idle out
  xset s 1 0 || fail "xset"
  long_idle() {
    read -r state idle < <("$E2E_WORK/screensaver_state") || return 1
    [ "$state" = on ] || [ "$idle" -ge 2000 ]
  }
  e2e_wait_for 15 long_idle || state="no answer"
  xset s off && xset s reset
  echo "$state"
}
xset s off
e2e_openbox || fail "openbox did not start"
export KELVORIN_DEBUG=1  # the game's pointer ("pointer now X Y" as it changes)

e2e_start "$build/kelvorin"
wid=$(e2e_window) || fail "no game window"
wid=${wid%%$'\n'*}
read -r cx cy cw ch < <(e2e_geometry "$wid")
e2e_wait_for 10 eval '[ "$(e2e_geometry "$wid")" = "$cx $cy $cw $ch" ] && e2e_canvas_lit' || fail "the title is not drawn"
[ "$(saver_after_idle)" = on ] || fail "the title: the screen does not blank"
E2E_CANVAS_X=$((cx + cw / 2 - 320)) E2E_CANVAS_Y=$((cy + ch / 2 - 240))
e2e_click_medium || fail "no game started"
said() { grep -c 'pointer now' "$E2E_WORK/game.out"; }
game_at() { [ "$(grep 'pointer now' "$E2E_WORK/game.out" | tail -1 | cut -d' ' -f4-)" = "$1 $2" ]; }
e2e_pointer 300 350
e2e_wait_for 10 game_at 300 350 || fail "the game's pointer is not at 300 350"
[ "$(saver_after_idle)" = off ] || fail "playing: the screen blanks"

# F: fullscreen; the X pointer is where the game has its pointer (twice
# the canvas position), and the game's pointer never changed.
n=$(said)
xdotool key f
e2e_wait_for 10 eval '[ "$(e2e_geometry "$wid")" = "0 0 1280 960" ]' || fail "F: not fullscreen: $(e2e_geometry "$wid")"
at_twice() { eval "$(xdotool getmouselocation --shell)"; [ "$X $Y" = "600 700" ]; }
e2e_wait_for 10 at_twice || fail "F: the X pointer at $(xdotool getmouselocation), not 600 700"
e2e_wait_for 10 e2e_canvas_lit || fail "F: nothing drawn"
[ "$(said)" = "$n" ] || fail "F moved the game's pointer: $(grep 'pointer now' "$E2E_WORK/game.out" | tail -n +$((n + 1)) | tr '\n' ' ')"
echo "F in play: the X pointer at 600 700 (canvas 300 350), the game's pointer unchanged"
# F again: back in the window, the game's pointer still unchanged.
xdotool key f
e2e_wait_for 10 eval '[ "$(e2e_geometry "$wid")" = "$cx $cy $cw $ch" ]' || fail "F again: not back: $(e2e_geometry "$wid")"
E2E_CANVAS_X=$((cx + cw / 2 - 320)) E2E_CANVAS_Y=$((cy + ch / 2 - 240))
e2e_wait_for 10 e2e_canvas_lit || fail "F again: nothing drawn"
[ "$(said)" = "$n" ] || fail "F again moved the game's pointer: $(grep 'pointer now' "$E2E_WORK/game.out" | tail -n +$((n + 1)) | tr '\n' ' ')"
# The X pointer is put back where the game has it, and the player's pointer still steers it.
e2e_wait_for 10 e2e_pointer_at 300 350 || fail "F again: the X pointer at $(e2e_pointer_pos), not 300 350"
e2e_pointer 320 360
e2e_wait_for 10 game_at 320 360 || fail "after F twice the pointer does not steer: $(grep 'pointer now' "$E2E_WORK/game.out" | tail -1)"
echo "F again: the game's pointer unchanged, then steered to 320 360"

# A pause lets the screen blank; play again suspends it.
xdotool key p
# (The pause is drawn before the screen may blank.)
e2e_wait_for 10 e2e_canvas_lit || fail "P: nothing drawn"
[ "$(saver_after_idle)" = on ] || fail "P: the screen does not blank"
xdotool key space
[ "$(saver_after_idle)" = off ] || fail "play again: the screen blanks"
echo "screensaver: blanks on the title and in a pause, not in play"
xdotool key Escape
e2e_wait_exit || fail "Escape did not end the game"
