#!/usr/bin/env bash
# The game's window-system edges on Wayland, watched from the compositor's
# side (its own log of what its clients ask, WAYLAND_DEBUG=server), on a
# headless sway and on weston inside Xvfb: F on the title (fullscreen and
# back) asks for no pointer lock, play does and a pause lets it go; a window change in play (F, F again, and on sway
# floating and tiled again) leaves the game's pointer, and so the paddle,
# where it was; the idle inhibitor exists in play only. On sway two games
# side by side share the output in 508-pixel tiles: each shows the whole
# picture scaled down, and after F twice on the left one's title the pointer
# leaves it for the right one.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
. "$src/tests/support/wayland.sh"
game=$build/kelvorin
# Weston shows in an X server of its own: on the shared one, a window another
# test maps under the pointer takes the keys meant for weston.
e2e_own_display "$0" "$@"
if ! command -v weston >/dev/null; then
  [ "${CI:-}" = true ] && fail "no weston (scripts/deps test installs it)"
  echo "SKIP: no weston here (scripts/deps test installs it)"
  exit 77
fi
X_DISPLAY=$DISPLAY  # the X server weston shows in (sway's start unsets DISPLAY)
wl_begin "$build/wayland-desktop"
export KELVORIN_DEBUG=1  # the game's pointer, as the paddle follows it

# What the compositor was asked, counted in its log: count PATTERN.
count() { grep -cE -e "$1" "$LOG"; }
# Waits until the count of PATTERN exceeds N: more PATTERN N.
more_than() { above() { [ "$(count "$1")" -gt "$2" ]; }; e2e_wait_for 15 above "$@"; }
LOCK='\] zwp_pointer_constraints_v1@[0-9]+\.lock_pointer\('
UNLOCK='\] zwp_locked_pointer_v1@[0-9]+\.destroy\('
INHIBIT='\] zwp_idle_inhibit_manager_v1@[0-9]+\.create_inhibitor\('
UNINHIBIT='\] zwp_idle_inhibitor_v1@[0-9]+\.destroy\('
FULL='\] xdg_toplevel@[0-9]+\.set_fullscreen\('
UNFULL='\] xdg_toplevel@[0-9]+\.unset_fullscreen\('
ACK='\] xdg_surface@[0-9]+\.ack_configure\('
COMMIT='\] wl_surface@[0-9]+\.commit\('
KEYBOARD='-> wl_keyboard@[0-9]+\.enter\('

# Runs COMMAND, and waits until the window changed (the game answered a
# configure) and the game drew in it since (a few frames committed): change COMMAND...
change() {
  local acks commits
  acks=$(count "$ACK") commits=$(count "$COMMIT")
  "$@" && more_than "$ACK" "$acks" && more_than "$COMMIT" $((commits + 5))
}
# F, the game asked the compositor to fullscreen (or back), and the window changed.
toggle() {
  local full unfull
  full=$(count "$FULL") unfull=$(count "$UNFULL")
  change key f || fail "F: the window did not change"
  [ "$(count "$FULL")" -gt "$full" ] || [ "$(count "$UNFULL")" -gt "$unfull" ] ||
    fail "F: no fullscreen request reached the compositor"
}
# The game's pointer (canvas pixels), the last it said it has.
pointer() { grep -E 'pointer (held|put) at|held pointer at' "$E2E_WORK/game.out" | tail -1 | awk '{print $(NF-1), $NF}'; }

# The checks both compositors share, with their key and start.
edges() {
  local name=$1 locks keyboards
  keyboards=$(count "$KEYBOARD")
  start_game
  more_than "$COMMIT" 10 || fail "$name: the game draws nothing"
  # Keys reach the window that has the keyboard: wait until the compositor gave it.
  more_than "$KEYBOARD" "$keyboards" || fail "$name: the game's window never had the keyboard"
  # The title: F twice asks for no lock.
  toggle
  toggle
  [ "$(count "$LOCK")" = 0 ] || fail "$name: F on the title: the compositor was asked for a pointer lock"
  [ "$(count "$INHIBIT")" = 0 ] || fail "$name: an idle inhibitor on the title"
  echo "$name: title, F twice: no lock request"
  # Play: Enter picks the difficulty shown; the game asks for the lock.
  # The pointer is at the output's middle, in the window however it is laid out.
  centre || fail "no pointer"
  key return || fail "no key"
  more_than "$LOCK" 0 || fail "$name: playing, no lock request reached the compositor"
  more_than "$COMMIT" $(($(count "$COMMIT") + 5))
  # A window change in play leaves the game's pointer where it was.
  local before steps=(F F) step
  [ "$name" = sway ] && steps+=(floating tiled)
  for step in "${steps[@]}"; do
    before=$(pointer)
    case $step in
      F) toggle ;;
      floating) change swaymsg -q "[pid=$E2E_PID] floating enable" || fail "$name: floating: no change" ;;
      tiled) change swaymsg -q "[pid=$E2E_PID] floating disable" || fail "$name: tiled: no change" ;;
    esac
    [ "$(pointer)" = "$before" ] || fail "$name: $step in play moved the game's pointer from $before to $(pointer)"
    # The player's next motion starts from there, in the window as it is
    # now. (Weston nested in X reports no relative motion: sway only.)
    [ "$name" = sway ] || continue
    # Ten window pixels down, in two steps (the compositor may take the
    # first to find the window under the pointer again), are 10 canvas
    # pixels at most (fewer in fullscreen, where the canvas is shown
    # larger), straight down; and up again.
    local x=${before% *} y=${before#* }
    moved() {
      local now; now=$(pointer)
      [ "${now% *}" = "$x" ] && [ "${now#* }" "$1" "$2" ] && [ "${now#* }" -le $((y + 10)) ]
    }
    nudge 0 5 && nudge 0 5 || fail "no pointer"
    e2e_wait_for 10 moved -gt "$y" || fail "$name: after $step, 10 down from $before: the game's pointer at $(pointer)"
    local down; down=$(pointer)
    nudge 0 -10 || fail "no pointer"
    e2e_wait_for 10 moved -lt "${down#* }" || fail "$name: after $step, 10 up from $down: the game's pointer at $(pointer)"
  done
  echo "$name: in play ${steps[*]}: the game's pointer stays at $(pointer)"
  if [ "$has_inhibit" = 1 ]; then
    [ "$(count "$INHIBIT")" -ge 1 ] || fail "$name: playing, no idle inhibitor"
  fi
  # A pause lets the pointer go (any key ends it); play again locks.
  key p
  more_than "$UNLOCK" 0 || fail "$name: P: the lock is not let go"
  [ "$has_inhibit" = 1 ] && { more_than "$UNINHIBIT" 0 || fail "$name: P: the idle inhibitor stays"; }
  locks=$(count "$LOCK")
  key space
  more_than "$LOCK" "$locks" || fail "$name: play again: no lock request"
  [ "$has_inhibit" = 1 ] && { more_than "$INHIBIT" 1 || fail "$name: play again: no idle inhibitor"; }
  echo "$name: P lets go (the inhibitor too: $has_inhibit), play locks again"
  key escape
  key escape
  e2e_wait_exit || fail "$name: Escape did not end the game"
}

# --- weston inside the X server, input through it (xdotool)
weston_run=$(mktemp -d /tmp/kelvorin-weston.XXXXXX) && chmod 0700 "$weston_run" || fail "no runtime folder"
LOG=$E2E_WORK/weston.out
XDG_RUNTIME_DIR=$weston_run WAYLAND_DEBUG=server weston --backend=x11-backend.so --use-pixman \
  --width="$E2E_DESKTOP_W" --height="$E2E_DESKTOP_H" --socket=wayland-k --no-config >"$LOG" 2>&1 &
weston_pid=$!
trap 'e2e_stop; kill $weston_pid 2>/dev/null; wait $weston_pid 2>/dev/null; rm -rf "$weston_run"; wl_stop_sway' EXIT
e2e_wait_for 20 test -S "$weston_run/wayland-k" || fail "weston did not start: $(tail -n 3 "$LOG")"
key() { DISPLAY=$X_DISPLAY xdotool key "$(case $1 in escape) echo Escape ;; return) echo Return ;; *) echo "$1" ;; esac)"; }
start_game() { e2e_start env WAYLAND_DISPLAY="$weston_run/wayland-k" DISPLAY= "$game"; }
has_inhibit=0  # weston 10 offers no idle inhibitor
# Its output's window takes the X keyboard: the pointer over it.
centre() { DISPLAY=$X_DISPLAY xdotool mousemove $((E2E_DESKTOP_W / 2)) $((E2E_DESKTOP_H / 2)); }
centre
edges weston
kill $weston_pid 2>/dev/null
wait $weston_pid 2>/dev/null

# --- sway, input through its virtual devices
wl_start_sway debug
wl_start_inject
LOG=$E2E_WORK/sway.out
key() { wl_inject key "$1"; }
centre() { wl_inject to $((E2E_DESKTOP_W / 2)) $((E2E_DESKTOP_H / 2)) "$E2E_DESKTOP_W" "$E2E_DESKTOP_H"; }
nudge() { wl_inject move "$1" "$2"; }
start_game() { e2e_start "$game"; }
has_inhibit=1
edges sway

# Two games side by side: 508-pixel tiles, each the whole picture scaled
# down; F twice on the left title leaves the pointer free to reach the right.
e2e_start "$game"
left=$E2E_PID
node_of() { swaymsg -t get_tree | jq -c ".. | objects | select(.pid? == $1 and .type == \"con\")"; }
e2e_wait_for 10 eval '[ -n "$(node_of $left)" ]' || fail "no left window"
e2e_start "$game"
right=$E2E_PID
e2e_wait_for 10 eval '[ -n "$(node_of $right)" ]' || fail "no right window"
tiles_settled() { [ "$(node_of $left | jq .window_rect.width)" -lt 520 ] && [ "$(node_of $right | jq .rect.x)" -gt 400 ]; }
e2e_wait_for 10 tiles_settled || fail "not side by side: $(node_of $left | jq -c .rect) $(node_of $right | jq -c .rect)"
for pid in $left $right; do
  read -r x y w h < <(node_of "$pid" | jq -r '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"')
  # The whole picture: 4:3 across the tile's width, centred; cropped, it
  # would fill 480 rows at one pixel per canvas pixel.
  ph=$((w * 3 / 4)) top=$((y + (h - w * 3 / 4) / 2))
  whole() {
    [ "$(e2e_mean $((w - 20)) $((ph - 20)) $((x + 10)) $((top + 10)))" -gt 1000 ] &&
      [ "$(e2e_mean $((w - 20)) $(((480 - ph) / 2 - 10)) $((x + 10)) $((top + ph + 10)))" -lt 300 ]
  }
  e2e_wait_for 10 whole || { e2e_shot tiles; fail "tile ${w}x$h: not the whole picture at ${w}x$ph from row $top (means $(e2e_mean $((w - 20)) $((ph - 20)) $((x + 10)) $((top + 10))) inside, $(e2e_mean $((w - 20)) $(((480 - ph) / 2 - 10)) $((x + 10)) $((top + ph + 10))) below)"; }
  echo "tile ${w}x$h at $x,$y: the whole picture, ${w}x$ph"
done
e2e_shot tiles
swaymsg -q "[pid=$left] focus" || fail "swaymsg focus"
toggle
toggle
read -r rx ry < <(node_of $right | jq -r '"\(.rect.x + .rect.width / 2 | floor) \(.rect.y + 10)"')
focused_right() { [ "$(node_of $right | jq .focused)" = true ]; }
# The right window's title bar, reached and clicked.
wl_inject to "$rx" "$ry" "$E2E_DESKTOP_W" "$E2E_DESKTOP_H" click 1 && e2e_wait_for 10 focused_right ||
  fail "after F twice on the left title the pointer did not reach the right window"
echo "two games side by side: after F twice on the left title the pointer went to the right one"
kill "$left" "$right"
