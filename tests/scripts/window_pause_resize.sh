#!/usr/bin/env bash
# Maximise, restore and resize while the game waits: on the title, in a P
# pause, and in the pause after being minimised and brought back, on screens
# of 1920 x 1080, 2560 x 1440 and 3840 x 2160 under openbox; without a window
# manager, the title windowed and fullscreen, in a window kept to whole
# scales (--whole-scale). After each change the window
# shows the canvas at the largest whole factor that fits (any factor that
# fits in fullscreen), centred to the real pixel and never stretched: read
# from screenshots of the client area.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"

e2e_each_desktop "$@"
e2e_desktop_rig window-pause-resize

e2e_start "$build/kelvorin" --whole-scale
wid=$(e2e_window) || fail "no game window appeared"
wid=${wid%%$'\n'*}

# The client area: CX CY CW CH.
geom() { read -r CX CY CW CH < <(e2e_geometry "$wid"); }
# Where the canvas belongs in a client of CW x CH: the largest whole factor
# k that fits, the client the game sees cut to even sizes, the game's own
# centring, and the leftover real pixels split around it.
expected() {
  if [ "$CW" = "$W" ] && [ "$CH" = "$H" ] && [ "$DESK_WM" = none ]; then
    # Fullscreen: scaled by H / 480 (all three screens are wider than 4:3),
    # the client the game sees 480 high and W * 480 / H wide, cut to even.
    local ew=$(( W * 480 / H / 2 * 2 )) pw=$(( 640 * H / 480 ))
    local x=$(( ( (ew / 2 - 320) * H + (W * 480 - ew * H) / 2 + 479 ) / 480 ))
    echo "${pw}x${H}+$x+0"
    return
  fi
  local k=$(( CW / 640 < CH / 480 ? CW / 640 : CH / 480 ))
  [ "$k" -lt 1 ] && k=1
  local x y
  if [ "$k" = 1 ]; then
    x=$(( CW / 2 - 320 )); y=$(( CH / 2 - 240 ))
  else
    local ew=$(( CW / k / 2 * 2 )) eh=$(( CH / k / 2 * 2 ))
    x=$(( (ew / 2 - 320) * k + (CW - ew * k) / 2 ))
    y=$(( (eh / 2 - 240) * k + (CH - eh * k) / 2 ))
  fi
  echo "$((640 * k))x$((480 * k))+$x+$y"
}
# The picture's box in the client: everything that is not the black backdrop.
seen() {
  import -window root -crop "${CW}x${CH}+${CX}+${CY}" +repage "$E2E_WORK/shot.png" 2>/dev/null &&
    convert "$E2E_WORK/shot.png" -format '%@' info: 2>/dev/null
}
placed() {
  geom
  want=$(expected)
  got=$(seen)
  [ "$got" = "$want" ]
}
# check WHAT: waits for the picture to sit where it belongs.
check() {
  e2e_wait_for 10 placed ||
    { cp "$E2E_WORK/shot.png" "$E2E_WORK/fail-${1// /-}.png"; fail "$1: client ${CW}x${CH}: picture $got, expected $want"; }
  echo "$1: client ${CW}x${CH}, picture $got"
}
size_is() { geom; [ "$CW" = "$1" ] && [ "$CH" = "$2" ]; }
size_not() { geom; [ "$CW" != "$1" ] || [ "$CH" != "$2" ]; }
# grow and shrink WHAT: maximised and back with a window manager; without
# one, resized to the whole screen and back.
grow_and_shrink() {
  geom
  local w0=$CW h0=$CH
  if [ "$DESK_WM" = openbox ]; then
    "$E2E_WORK/send_maximise" on "$wid"
  else
    xdotool windowsize "$wid" "$W" "$H"
  fi
  e2e_wait_for 10 size_not "$w0" "$h0" || fail "$1: the window did not grow"
  check "$1, maximised"
  if [ "$DESK_WM" = openbox ]; then
    "$E2E_WORK/send_maximise" off "$wid"
  else
    xdotool windowsize "$wid" "$w0" "$h0"
  fi
  e2e_wait_for 10 size_is "$w0" "$h0" || fail "$1: the window did not come back to ${w0}x${h0}"
  check "$1, restored"
  # A size between whole factors, and back.
  xdotool windowsize "$wid" $((w0 + 333)) $((h0 + 111))
  e2e_wait_for 10 size_not "$w0" "$h0" || fail "$1: the window was not resized"
  check "$1, resized"
  xdotool windowsize "$wid" "$w0" "$h0"
  e2e_wait_for 10 size_is "$w0" "$h0" || fail "$1: the window did not come back to ${w0}x${h0}"
  check "$1, sized back"
}
focus_game() {
  if [ "$DESK_WM" = openbox ]; then xdotool windowactivate "$wid" 2>/dev/null; else xdotool windowfocus "$wid"; fi
}
focus_game
check "title"
if [ "$DESK_WM" = none ]; then
  # Nobody maximises or resizes a window without a window manager; F is how
  # the picture changes size there. Fullscreen covers the screen exactly.
  geom
  w0=$CW h0=$CH
  xdotool key f
  e2e_wait_for 10 size_is "$W" "$H" || fail "F: the window does not cover the screen"
  check "title, fullscreen"
  xdotool key f
  e2e_wait_for 10 size_is "$w0" "$h0" || fail "F again: the window did not come back"
  check "title, windowed again"
  e2e_stop
  echo PASS
  exit 0
fi
grow_and_shrink "title"

# Start a game: hold the button on "Medium" until play takes the pointer.
geom
box=$(expected)
k=$(( ${box%%x*} / 640 ))
ox=${box#*+}; oy=${ox#*+}; ox=${ox%+*}
mx=$(( CX + ox + 276 * k )) my=$(( CY + oy + 295 * k ))
xdotool mousemove "$mx" "$my"
xdotool mousedown 1
moved() { eval "$(xdotool getmouselocation --shell)"; [ "$X" != "$mx" ] || [ "$Y" != "$my" ]; }
e2e_wait_for 10 moved || fail "no game started"
xdotool mouseup 1

xdotool key p
grow_and_shrink "P pause"
xdotool key space

# Minimised, brought back: the game waits for a click or key.
xdotool windowminimize "$wid"
hidden() { ! xwininfo -id "$wid" | grep -q "IsViewable"; }
e2e_wait_for 10 hidden || fail "the window was not minimised"
if [ "$DESK_WM" = openbox ]; then xdotool windowactivate "$wid"; else xdotool windowmap "$wid"; fi
shown() { xwininfo -id "$wid" | grep -q "IsViewable"; }
e2e_wait_for 10 shown || fail "the window did not come back"
check "back from minimised"
grow_and_shrink "pause after minimising"
e2e_stop
echo PASS
