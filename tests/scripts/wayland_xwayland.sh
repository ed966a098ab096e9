#!/usr/bin/env bash
# Which display the game takes, and the game under XWayland. With both
# WAYLAND_DISPLAY and DISPLAY set it runs on Wayland; with no compositor
# answering, or no OpenGL through it, it falls back to X11 and says why;
# SDL_VIDEODRIVER decides when set; an X server that refuses us is told
# from no X server. Under XWayland (sway's, headless): the X11 class, the
# canvas drawn, F filling the output and F restoring, the hold, and the
# compositor killed: one line, status 1.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
. "$src/tests/support/wayland.sh"
game=$build/kelvorin
wl_begin "$build/wayland-xwayland"

# --- an X server that refuses us, and none at all (no Wayland either)
cookie_file=$E2E_WORK/xauth
touch "$cookie_file"
xauth -q -f "$cookie_file" add :0 . "$(mcookie)" || fail "xauth"
fifo=$E2E_WORK/displayfd; mkfifo "$fifo"
# The server takes only clients that know the cookie; the game is given none.
Xvfb -displayfd 3 -nolisten tcp -auth "$cookie_file" -screen 0 640x480x24 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 20 num <"$fifo" || { kill $xvfb; fail "Xvfb did not start"; }
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$num" XAUTHORITY=/dev/null "$game" >"$E2E_WORK/out" 2>&1
status=$?
kill $xvfb; wait $xvfb 2>/dev/null
refused=$(grep -v -e '^Authorization required' -e '^$' "$E2E_WORK/out")  # (Xlib's own lines)
[ "$status" = 1 ] && [ "$refused" = "kelvorin: cannot open a display: the X server on DISPLAY=:$num refused the connection (not authorised? see XAUTHORITY)" ] ||
  fail "refused X server: status $status, said: $(cat "$E2E_WORK/out")"
# A display number no server holds (not the one just freed: a test beside
# this one may start its server there).
num=4000
while [ -e "/tmp/.X11-unix/X$num" ] || [ -e "/tmp/.X$num-lock" ]; do num=$((num + 1)); done
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$num" "$game" >"$E2E_WORK/out" 2>&1
status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$E2E_WORK/out")" = 1 ] && grep -q "no X server answers on DISPLAY=:$num" "$E2E_WORK/out" ||
  fail "no X server: status $status, said: $(cat "$E2E_WORK/out")"
echo "refused: '$refused'; none: '$(cat "$E2E_WORK/out")'"

wl_start_sway xwayland
wl_start_inject
xdisplay=$DISPLAY
export KELVORIN_DEBUG=1

# --- the driver choice, told by the debug line and by the window's shell
driver_case() {  # driver_case NAME EXPECTED-DRIVER EXPECTED-SHELL ENV...
  local name=$1 driver=$2 shell=$3; shift 3
  e2e_start env "$@" "$game"
  wl_game_node >/dev/null || fail "$name: no game window"
  e2e_wait_for 10 wl_said "video driver $driver " || fail "$name: not on $driver: $(cat "$E2E_WORK/game.out")"
  [ "$(wl_game_node | jq -r .shell)" = "$shell" ] || fail "$name: window shell $(wl_game_node | jq -r .shell)"
  echo "$name: $(wl_last 'video driver')"
  # Escape until it has ended: a key that comes while the window is still
  # being mapped can find no keyboard focus yet.
  escape_once() { wl_inject key escape && e2e_wait_for 2 e2e_game_ended; }
  e2e_wait_for 20 escape_once && e2e_wait_exit || fail "$name: Escape did not end the game"
}
driver_case "both displays" wayland xdg_shell
driver_case "no compositor answers" x11 xwayland WAYLAND_DISPLAY="$E2E_WORK/nobody"
wl_said 'Wayland failed: no Wayland compositor answers' || fail "the fallback does not say why"
# No EGL vendor for libglvnd: the compositor answers but gives no OpenGL,
# and XWayland's GLX still does.
driver_case "Wayland without OpenGL" x11 xwayland __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json
wl_said 'Wayland failed: no usable OpenGL' || fail "the fallback from a Wayland without OpenGL does not say why"
driver_case "SDL_VIDEODRIVER=x11" x11 xwayland SDL_VIDEODRIVER=x11
driver_case "SDL_VIDEODRIVER=wayland" wayland xdg_shell SDL_VIDEODRIVER=wayland

# --- the game under XWayland
unset KELVORIN_DEBUG
e2e_start env -u WAYLAND_DISPLAY "$game"
wl_game_node >/dev/null || fail "no game window under XWayland"
wl_game_node | jq -e '.shell == "xwayland" and .window_properties.class == "kelvorin"' >/dev/null ||
  fail "XWayland window: $(wl_game_node | jq -c '{shell, window_properties}')"
wl_canvas_wait 10 e2e_canvas_lit || fail "XWayland: the canvas is not drawn"
e2e_shot xwayland
echo "XWayland: class kelvorin, window $(wl_game_node | jq -c .window_rect), canvas mean $(e2e_canvas_mean)"
windowed=$(wl_game_node | jq -c .window_rect)
full_output() { wl_game_node | jq -e '.fullscreen_mode == 1 and .rect.width == '"$E2E_DESKTOP_W"' and .rect.height == '"$E2E_DESKTOP_H" >/dev/null; }
lit_corners() { [ "$(e2e_mean 40 40 0 0)" -gt 1000 ] || [ "$(e2e_mean 40 40 $((E2E_DESKTOP_W - 40)) $((E2E_DESKTOP_H - 40)))" -gt 1000 ]; }
restored() { [ "$(wl_game_node | jq -c 'select(.fullscreen_mode == 0) | .window_rect')" = "$windowed" ]; }
x_geometry() { xdotool search --onlyvisible --name '^Kelvorin - alpha' getwindowgeometry %@ | tr -s ' \n' ' '; }
# The X window itself back in the tile, not left at the output's size inside it.
x_in_tile() { x_geometry | grep -q "Geometry: $(echo "$windowed" | jq -r '"\(.width)x\(.height)"')"; }
# Now and then sway answers the game's size request on the way back with the
# fullscreen size: a few rounds, so a game that kept it would be caught.
for round in 1 2 3 4 5; do
  wl_inject key f
  e2e_wait_for 10 full_output || fail "XWayland F ($round): $(wl_game_node | jq -c '{fullscreen_mode, rect}')"
  wl_find_canvas
  e2e_wait_for 10 lit_corners || fail "XWayland F ($round): the output's corners are not drawn"
  wl_inject key f
  e2e_wait_for 10 restored || fail "XWayland F again ($round): $(wl_game_node | jq -c '{fullscreen_mode, window_rect}')"
  e2e_wait_for 10 x_in_tile || fail "XWayland F again ($round): the X window is not back in its tile $windowed: $(x_geometry)"
done
echo "XWayland F: fullscreen and back to the tile $windowed five times; the X window: $(x_geometry)"
kill -TERM "$E2E_PID"
e2e_wait_exit || fail "XWayland: SIGTERM did not end the game"

# The hold: XWayland turns the game's pointer warps into a lock of its own.
e2e_start env -u WAYLAND_DISPLAY "$game"
wl_game_node >/dev/null || fail "no game window under XWayland (hold)"
wl_canvas_wait 10 e2e_canvas_lit || fail "XWayland: the title is not drawn (hold)"
wl_inject to $((E2E_CANVAS_X + 276)) $((E2E_CANVAS_Y + 297)) "$E2E_DESKTOP_W" "$E2E_DESKTOP_H" down 1
# Playing: the new game has put the X pointer on its band (the X server
# tells where its pointer is, as on any X display).
e2e_wait_for 10 eval '! e2e_pointer_at 276 297 && e2e_pointer_in_play' || fail "XWayland: no game started"
wl_inject up 1 wait 300
read -r x0 _ < <(e2e_pointer_pos)
wl_inject move 0 -200
e2e_wait_for 10 e2e_pointer_at "$x0" 280 || fail "XWayland up 200: the pointer is at $(e2e_pointer_pos), not $x0 280"
e2e_wait_for 10 wl_paddle_near $((x0 + 20)) 300 || fail "XWayland up 200: the paddle is at row $(wl_paddle_row $((x0 + 20))), not 300"
wl_inject move 0 30
e2e_wait_for 10 e2e_pointer_at "$x0" 310 || fail "XWayland down 30: the pointer is at $(e2e_pointer_pos), not $x0 310"
e2e_wait_for 10 wl_paddle_near $((x0 + 20)) 330 || fail "XWayland down 30: the paddle is at row $(wl_paddle_row $((x0 + 20))), not 330"
echo "XWayland hold: up 200 put back at $x0 280, down 30 at $(e2e_pointer_pos) (paddle row $(wl_paddle_row $((x0 + 20))))"

# --- the compositor killed, XWayland with it: the X connection lost
kill -9 "$WL_SWAY_PID"
wait "$WL_SWAY_PID" 2>/dev/null
e2e_wait_for 10 e2e_game_ended || fail "compositor killed: the game still runs after 10 s (XWayland)"
wait "$E2E_PID"; status=$?
[ "$status" = 1 ] && [ "$(cat "$E2E_WORK/game.out")" = "kelvorin: the connection to the X server was lost" ] ||
  fail "compositor killed (XWayland): status $status, said: $(cat "$E2E_WORK/game.out")"
echo "compositor killed under XWayland: status 1, '$(cat "$E2E_WORK/game.out")'"
