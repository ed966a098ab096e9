#!/usr/bin/env bash
# The game in a Wayland session, natively, on a headless sway: the window
# carries the desktop entry's app id and shows the canvas; F and --fullscreen
# fill the output and F restores the window; while playing the pointer is
# held (locked, the game's pointer moved by relative motion and kept in its
# band by the game), never on the title or in a pause, and let go when the
# focus leaves; the compositor killed ends the game with one line, status 1.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
. "$src/tests/support/wayland.sh"
game=$build/kelvorin
wl_begin "$build/wayland-native"
wl_start_sway
wl_start_inject
export KELVORIN_DEBUG=1  # the driver, the hold and the game's pointer, on stderr

node_is() { wl_game_node | jq -e "$1" >/dev/null; }
canvas_dark_around() {  # the margin left of the canvas is black
  [ "$(e2e_mean 20 200 $((E2E_CANVAS_X - 30)) $((E2E_CANVAS_Y + 100)))" -lt 500 ]
}
# Escape until the game has ended: a key that comes while the window is still
# being mapped can find no keyboard focus yet. A second Escape does no harm.
quit_by_escape() {
  escape_once() { wl_inject key escape && e2e_wait_for 2 e2e_game_ended; }
  e2e_wait_for 20 escape_once && e2e_wait_exit
}

# --- the window: native, its app id, the canvas drawn
e2e_start "$game"
wl_game_node >/dev/null || fail "no game window in sway's tree"
e2e_wait_for 10 wl_said 'video driver wayland' || fail "not on the Wayland driver"
node_is '.app_id == "io.kelvorin.kelvorin" and .shell == "xdg_shell"' ||
  fail "app id or shell: $(wl_game_node | jq -c '{app_id, shell}')"
wl_canvas_wait 10 e2e_canvas_lit || fail "the canvas is not drawn at $E2E_CANVAS_X,$E2E_CANVAS_Y"
wl_canvas_wait 10 canvas_dark_around || fail "the margin beside the canvas is not black"
e2e_shot native
echo "native: app id io.kelvorin.kelvorin, window $(wl_game_node | jq -c .window_rect), canvas at $E2E_CANVAS_X,$E2E_CANVAS_Y mean $(e2e_canvas_mean)"
! wl_said 'pointer held' || fail "the pointer is held on the title"
windowed=$(wl_game_node | jq -c .window_rect)

# --- out of sight: on another workspace the title draws nothing, whether
# the game takes the window as hidden (its frames get no answer from the
# compositor) or rests for want of the focus: it uses next to no processor
# time there, and is drawn again when the window is back.
hz=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$E2E_PID/stat"; }
# Under a tenth of a core over a second (the title drawing takes far more).
at_rest() { local c0; c0=$(cpu); sleep 1; [ $(( ($(cpu) - c0) * 10 )) -lt "$hz" ]; }
swaymsg -q workspace 2 || fail "swaymsg workspace 2"
e2e_wait_for 15 at_rest || fail "on another workspace the title still draws"
swaymsg -q workspace 1
e2e_wait_for 10 e2e_canvas_lit || fail "back on its workspace the title is not drawn"
echo "another workspace: the title at rest, drawn again when back"

# --- F: fullscreen through the compositor, the whole canvas centred; F again restores
full_output() { node_is '.fullscreen_mode == 1 and .rect.width == '"$E2E_DESKTOP_W"' and .rect.height == '"$E2E_DESKTOP_H"; }
wl_inject key f || fail "no key"
e2e_wait_for 10 full_output || fail "F: not fullscreen on the output: $(wl_game_node | jq -c '{fullscreen_mode, rect}')"
wl_find_canvas
# 1024 x 768 is 4:3: the canvas fills the output, corner to corner.
[ "$E2E_CANVAS_X" = 0 ] && [ "$E2E_CANVAS_Y" = 0 ] || fail "fullscreen canvas at $E2E_CANVAS_X,$E2E_CANVAS_Y"
lit_corners() {
  [ "$(e2e_mean 40 40 0 0)" -gt 1000 ] || [ "$(e2e_mean 40 40 $((E2E_DESKTOP_W - 40)) $((E2E_DESKTOP_H - 40)))" -gt 1000 ]
}
e2e_wait_for 10 lit_corners || fail "fullscreen: the output's corners are not drawn"
e2e_shot fullscreen
echo "F: fullscreen $(wl_game_node | jq -c .rect), corners lit"
wl_inject key f || fail "no key"
restored() { [ "$(wl_game_node | jq -c 'select(.fullscreen_mode == 0) | .window_rect')" = "$windowed" ]; }
e2e_wait_for 10 restored || fail "F again: not back to $windowed: $(wl_game_node | jq -c '{fullscreen_mode, window_rect}')"
wl_canvas_wait 10 canvas_dark_around || fail "restored: the margin is not black again"
echo "F again: restored to $windowed"
quit_by_escape || fail "Escape did not end the game"
[ "$E2E_STATUS" = 0 ] || fail "Escape: status $E2E_STATUS"

# --- --fullscreen: the window opens filling the output
e2e_start "$game" --fullscreen
e2e_wait_for 10 full_output || fail "--fullscreen: $(wl_game_node | jq -c '{fullscreen_mode, rect}')"
wl_find_canvas
e2e_wait_for 10 lit_corners || fail "--fullscreen: the output's corners are not drawn"
echo "--fullscreen: $(wl_game_node | jq -c .rect)"
quit_by_escape || fail "Escape did not end the game (--fullscreen)"

# --- the hold
# How often the game has put its pointer at canvas X Y (X may be a pattern).
puts_at() { grep -cE "pointer put at $1 $2\$" "$E2E_WORK/game.out"; }
# Waits until it has done so more than N times: put_again X Y N.
put_again() {
  more_puts() { [ "$(puts_at "$1" "$2")" -gt "$3" ]; }
  e2e_wait_for 10 more_puts "$@"
}
e2e_start "$game"
wl_game_node >/dev/null || fail "no game window (hold)"
wl_canvas_wait 10 e2e_canvas_lit || fail "the title is not drawn (hold)"
# "Medium" on the title; the button stays down until the game holds the pointer.
wl_inject to $((E2E_CANVAS_X + 276)) $((E2E_CANVAS_Y + 297)) "$E2E_DESKTOP_W" "$E2E_DESKTOP_H" down 1 ||
  fail "no pointer"
e2e_wait_for 10 wl_said 'pointer held at' || fail "playing, the pointer is not held"
# The game's first frames put its pointer on the band; the frames run meanwhile.
wl_inject up 1 wait 300
read -r _ _ _ _ x0 y0 < <(wl_last 'pointer (held|put) at')
# The first motion after the lock moves the game's pointer by itself only.
wl_inject move 0 1
e2e_wait_for 10 wl_said "held pointer at $x0 $((y0 + 1))\$" ||
  fail "the first motion after the lock: $(wl_last 'held pointer') (held at $x0 $y0)"
# Up 200: the game's pointer goes there, and the game puts it back on its
# band a frame later (a put that follows the motion, not one said before).
puts=$(puts_at "$x0" 280)
wl_inject move 0 -200
e2e_wait_for 10 wl_said "held pointer at $x0 $((y0 - 199))\$" || fail "up 200: $(wl_last 'held pointer')"
put_again "$x0" 280 "$puts" || fail "up 200: not put back on the band: $(wl_last 'put at')"
# The paddle (20 pixels right of and below the pointer) stops at the band's top.
e2e_wait_for 10 wl_paddle_near $((x0 + 20)) 300 || fail "up 200: the paddle is at row $(wl_paddle_row $((x0 + 20))), not 300"
# Down 30 from the band's edge.
wl_inject move 0 30
e2e_wait_for 10 wl_said "held pointer at $x0 310\$" || fail "down 30: $(wl_last 'held pointer')"
e2e_wait_for 10 wl_paddle_near $((x0 + 20)) 330 || fail "down 30: the paddle is at row $(wl_paddle_row $((x0 + 20))), not 330"
echo "hold: held at $x0 $y0, up 200 put back at 280 (paddle row $(wl_paddle_row $((x0 + 20))) after down 30 to 310)"
e2e_shot play

# P pauses: the pointer is let go until play goes on.
released() { [ "$(wl_last 'pointer (held|released)' | cut -d' ' -f3)" = released ]; }
held() { [ "$(wl_last 'pointer (held|released)' | cut -d' ' -f3)" = held ]; }
wl_inject key p
e2e_wait_for 10 released || fail "P: the pointer stays held in the pause"
wl_inject key space
e2e_wait_for 10 held || fail "after the pause: the pointer is not held again"
# The focus to another workspace: let go; back and a click: held again.
swaymsg -q workspace 2 || fail "swaymsg workspace 2"
e2e_wait_for 10 released || fail "focus lost: the pointer stays held"
swaymsg -q workspace 1
wl_find_canvas
wl_inject to $((E2E_CANVAS_X + 320)) $((E2E_CANVAS_Y + 350)) "$E2E_DESKTOP_W" "$E2E_DESKTOP_H" wait 300
held && fail "back, not yet clicked (the game pauses until a click): held already"
wl_inject click 1
e2e_wait_for 10 held || fail "focus back and a click: the pointer is not held again"
echo "P and focus loss let the pointer go; play again holds it"

# A floating window holds the pointer too: 800 down takes the compositor's
# cursor far below the window unless it is locked, and then the 100 up would
# never reach the game.
swaymsg -q "[pid=$E2E_PID] floating enable" || fail "swaymsg floating enable"
e2e_wait_for 10 eval 'wl_game_node | jq -e ".type == \"floating_con\"" >/dev/null' || fail "the window does not float"
puts=$(puts_at '[0-9]+' 430)
wl_inject move 0 800
put_again '[0-9]+' 430 "$puts" || fail "floating, 800 down: not put back on the band: $(wl_last 'pointer (held|put) at')"
wl_inject move 0 -100
e2e_wait_for 10 wl_said "held pointer at [0-9]+ 330\$" || fail "floating, 100 up after 800 down: $(wl_last 'held pointer')"
echo "floating: 800 down put back at 430, 100 up reached the game at 330"

# --- the compositor killed in play: one line, status 1
kill -9 "$WL_SWAY_PID"
wait "$WL_SWAY_PID" 2>/dev/null
e2e_wait_for 10 e2e_game_ended || fail "compositor killed: the game still runs after 10 s"
wait "$E2E_PID"; status=$?
last=$(grep -v -E 'video driver|pointer' "$E2E_WORK/game.out")
[ "$status" = 1 ] && [ "$last" = "kelvorin: the connection to the Wayland compositor was lost" ] ||
  fail "compositor killed: status $status, said: $last"
echo "compositor killed in play: status 1, '$last'"
