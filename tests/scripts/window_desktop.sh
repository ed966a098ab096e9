#!/usr/bin/env bash
# The game as a desktop program, on screens of 1920 x 1080, 2560 x 1440 and
# 3840 x 2160, each with no window manager and with openbox: the start-up
# size and place, the exact pointer mapping at that scale, a tap on "Medium",
# the pause when another window takes the focus or the game is minimised
# (pointer free, picture frozen, next to no CPU), P ended by keys the game
# has no use for, and F there and back.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"

e2e_each_desktop "$@"
e2e_workdir "$build/window-desktop-$DESK_SIZE-$DESK_WM"
OTHER_PID=
cleanup() {
  e2e_stop
  if [ -n "$OTHER_PID" ]; then kill "$OTHER_PID" 2>/dev/null; wait "$OTHER_PID" 2>/dev/null; fi
  e2e_stop_openbox
}
trap cleanup EXIT

if [ "$DESK_WM" = openbox ]; then
  e2e_openbox || fail "openbox did not start"
fi

case $DESK_SIZE in 1920x1080) k=1 ;; 2560x1440) k=2 ;; 3840x2160) k=3 ;; esac

# Whole scales, where the pointer maps to exact k x k blocks.
e2e_start "$build/kelvorin" --whole-scale
wid=$(e2e_window) || fail "no game window appeared"
geom() { read -r WX WY WW WH < <(e2e_geometry "$wid"); }
sized() { geom; [ "$WW" = "$1" ] && [ "$WH" = "$2" ]; }
e2e_wait_for 5 sized $((680 * k)) $((520 * k)) || fail "start-up window is ${WW}x${WH}, expected x$k"
# Centred on the display; a window manager may shift it by its frame.
slack=0; [ "$DESK_WM" = openbox ] && slack=40
dx=$(( WX - (W - WW) / 2 )); dy=$(( WY - (H - WH) / 2 ))
[ "${dx#-}" -le "$slack" ] && [ "${dy#-}" -le "$slack" ] ||
  fail "window at $WX,$WY is not centred on ${W}x${H}"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$src/packaging/io.kelvorin.kelvorin.desktop")
[ -n "$wmclass" ] || fail "the desktop entry has no StartupWMClass"
xprop -id "$wid" WM_CLASS | grep -q "\"$wmclass\"\$" ||
  fail "window class: $(xprop -id "$wid" WM_CLASS)"
echo "start-up: ${WW}x${WH} at $WX,$WY (x$k)"

# The game holds the pointer inside the paddle limits; pointer(canvas x, y)
# in screen pixels at scale k.
sx() { echo $(( WX + (20 + $1) * k )); }
sy() { echo $(( WY + (20 + $1) * k )); }
at() {
  eval "$(xdotool getmouselocation --shell)"
  [ "$X" = "$1" ] && [ "$Y" = "$2" ]
}
focus_game() {
  if [ "$DESK_WM" = openbox ]; then xdotool windowactivate "$wid" 2>/dev/null; else xdotool windowfocus "$wid"; fi
}

game_focused() { [ "$(xdotool getwindowfocus)" = "$wid" ]; }
focus_game
e2e_wait_for 10 game_focused || fail "the game did not get the focus"
# The title runs its frames: a tap while the game still starts up goes unread.
title_drawn() { [ "$(e2e_mean $((640 * k)) $((480 * k)) "$(sx 0)" "$(sy 0)")" -gt 1000 ]; }
e2e_wait_for 20 title_drawn || fail "the title is not drawn"
# A tap (press and release at once) on "Medium" starts a game.
xdotool mousemove "$(sx 276)" "$(sy 295)"
e2e_wait_for 5 at "$(sx 276)" "$(sy 295)"
xdotool click 1
# In play a pointer beyond the right limit comes back to canvas x 564 exactly.
# Moved again on each try: a frame that corrects the pointer just before it
# is moved, from where it was, would otherwise leave it there.
held_right() {
  xdotool mousemove "$(sx 630)" "$(sy 350)"
  e2e_wait_for 1 at "$(sx 564)" "$(sy 350)"
}
e2e_wait_for 15 held_right || fail "no game started after a tap on Medium (or the pointer maps wrong at x$k)"
echo "tap on Medium: playing, pointer held at canvas 564 exactly"

# Another window takes the focus: the game pauses and leaves the pointer alone.
xmessage -geometry 200x60+0+0 "other window" &
OTHER_PID=$!
other=
other_shown() { other=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -1); [ -n "$other" ]; }
e2e_wait_for 10 other_shown || fail "the other window did not appear"
if [ "$DESK_WM" = openbox ]; then xdotool windowactivate "$other"; else xdotool windowfocus "$other"; fi
focused_other() { [ "$(xdotool getwindowfocus)" = "$other" ]; }
e2e_wait_for 5 focused_other || fail "the other window did not get the focus"
# stays X Y: the pointer put there is still there after the frames that would
# move it have had their time (0.3 s). Tried until the game has heard of the
# change that frees the pointer, so a game that never frees it fails.
stays() { xdotool mousemove "$1" "$2"; sleep 0.3; at "$1" "$2"; }
e2e_wait_for 10 stays "$(sx 630)" "$(sy 100)" || fail "the pointer was moved while another window had the focus"
canvas_shot() { import -window root -crop "$((640 * k))x$((480 * k))+$(sx 0)+$(sy 0)" +repage "$E2E_WORK/$1.png"; }
# still NAME: two shots of the canvas 0.3 s apart, time for the frames that
# would change it, are the same. Tried until the pause shows (its note is
# drawn once as it begins), so a game that goes on drawing fails.
still() { canvas_shot "$1-1"; sleep 0.3; canvas_shot "$1-2"; cmp -s "$E2E_WORK/$1-1.png" "$E2E_WORK/$1-2.png"; }
e2e_wait_for 10 still paused || fail "the picture changes while paused"
e2e_shot "paused-$DESK_WM"
echo "focus elsewhere: pointer free, picture still"

# Focus back alone does not resume; a click in the window does.
focus_game
e2e_wait_for 5 game_focused || fail "focus did not come back"
stays "$(sx 630)" "$(sy 350)" || fail "focus alone resumed play"
# SDL holds a window's focus-in back for 200 ms, so a click just after the
# focus returns can reach the game before the focus does and is not yet the
# player's return; a player then clicks again. Clicked until play resumes.
click_to_play() {
  xdotool mousemove "$(sx 630)" "$(sy 350)"
  xdotool click 1
  e2e_wait_for 2 at "$(sx 564)" "$(sy 350)"
}
e2e_wait_for 10 click_to_play || fail "a click after the focus came back did not resume play"
echo "focus back and a click: playing"

# P pauses until any key, also keys the game has no use for.
for key in comma Caps_Lock KP_Add bracketleft Menu grave; do
  xdotool key p
  e2e_wait_for 10 stays "$(sx 630)" "$(sy 350)" || fail "P did not pause play (before $key)"
  if [ "$key" = comma ]; then
    e2e_wait_for 10 still p || fail "the picture changes in a P pause"
    e2e_shot "p-pause-$DESK_WM"
  fi
  xdotool key "$key"
  e2e_wait_for 5 at "$(sx 564)" "$(sy 350)" || fail "$key did not end the P pause"
done
xdotool key Caps_Lock
echo "P pause ended by comma, Caps Lock, keypad +, bracket, Menu, grave"

# P and a key in one burst usually reach the game in one frame: the key after
# P still ends the pause, a key before it does not.
back_to_play() { xdotool mousemove "$(sx 630)" "$(sy 350)"; e2e_wait_for 2 at "$(sx 564)" "$(sy 350)"; }
xdotool key p period
e2e_wait_for 10 back_to_play || fail "a key right after P did not end the pause"
xdotool key period p
e2e_wait_for 10 stays "$(sx 630)" "$(sy 350)" || fail "P right after a key did not pause play"
xdotool key slash
e2e_wait_for 10 back_to_play || fail "a key did not end the pause after P"
echo "P with a key in one burst: a key after P ends the pause, one before it does not"

# Minimised (unmapped without a window manager): no frames, next to no CPU.
cpu() { awk '{print $14 + $15}' "/proc/$E2E_PID/stat"; }
if [ "$DESK_WM" = openbox ]; then xdotool windowminimize "$wid"; else xdotool windowunmap "$wid"; fi
hidden() { ! xwininfo -id "$wid" | grep -q IsViewable; }
e2e_wait_for 5 hidden || fail "the window did not go away"
# The frame under way when the window went may still finish; then two seconds, measured as they pass.
sleep 0.3
c0=$(cpu); sleep 2; c1=$(cpu)
hz=$(getconf CLK_TCK)
echo "minimised: $((c1 - c0)) CPU ticks of $((2 * hz)) in 2 s"
[ $(( (c1 - c0) * 100 )) -le $(( 2 * hz * 5 )) ] || fail "minimised, the game used $((c1 - c0)) ticks in 2 s"
if [ "$DESK_WM" = openbox ]; then xdotool windowactivate "$wid"; else xdotool windowmap "$wid"; fi
e2e_wait_for 5 sh -c "xwininfo -id $wid | grep -q IsViewable" || fail "the window did not come back"
focus_game
e2e_wait_for 10 game_focused || fail "the game did not get the focus back"
e2e_wait_for 10 click_to_play || fail "play did not resume after the window came back"
echo "restored and clicked: playing"

# F: the whole canvas fills the screen, scaled and centred; the pointer maps
# right; F again gives back the window as it was.
if [ "$k" -le 2 ]; then
  before="$WX $WY $WW $WH"
  xdotool key f
  e2e_wait_for 5 sized "$W" "$H" || fail "fullscreen window is ${WW}x${WH}, not ${W}x${H}"
  # Where the game shows canvas x 564: s = min(W / 640, H / 480).
  read -r cw ch cx0 cy0 < <(awk -v W="$W" -v H="$H" 'BEGIN {
    s = (W * 480 <= H * 640) ? W / 640 : H / 480; w = int(640 * s + 0.5); h = int(480 * s + 0.5);
    print w, h, int((W - w) / 2), int((H - h) / 2) }')
  # The canvas shows whole: drawn across its full width and height, black outside.
  edges_lit() {
    m_left=$(e2e_mean 8 "$ch" "$cx0" "$cy0"); m_right=$(e2e_mean 8 "$ch" $((cx0 + cw - 8)) "$cy0")
    m_top=$(e2e_mean "$cw" 8 "$cx0" "$cy0"); m_bottom=$(e2e_mean "$cw" 8 "$cx0" $((cy0 + ch - 8)))
    for m in "$m_left" "$m_right" "$m_top" "$m_bottom"; do [ "$m" -gt 300 ] || return 1; done
  }
  e2e_wait_for 10 edges_lit ||
    fail "fullscreen: an edge of the canvas is black (means $m_left $m_right $m_top $m_bottom)"
  e2e_shot "fullscreen-$DESK_WM"
  if [ "$cx0" -gt 8 ]; then
    [ "$(e2e_mean 8 "$H" 0 0)" -lt 50 ] || fail "fullscreen: not black left of the canvas"
  fi
  y350=$(( cy0 + (350 + 20) * ch / 480 ))
  xdotool mousemove $((W - 5)) "$y350"
  x564=$(awk -v W="$W" -v H="$H" 'BEGIN {
    if (W * 480 <= H * 640) { num = W; den = 640 } else { num = H; den = 480 }
    cw = int(W * den / num); cw -= cw % 2; off = int((W * den - cw * num) / 2); cx = cw / 2 - 320;
    v = (cx + 564) * num + off; r = int(v / den); if (r * den < v) r++; print r }')
  eval "$(xdotool getmouselocation --shell)"
  e2e_wait_for 5 sh -c "xdotool getmouselocation | grep -q \"^x:$x564 \"" ||
    fail "fullscreen: pointer not held at x $x564 ($(xdotool getmouselocation))"
  xdotool key f
  e2e_wait_for 5 sized $((680 * k)) $((520 * k)) || fail "back from fullscreen the window is ${WW}x${WH}"
  placed_as_before() { geom; [ "$before" = "$WX $WY $WW $WH" ]; }
  e2e_wait_for 5 placed_as_before || fail "the window came back at $WX $WY $WW $WH, not $before"
  # And stays there: a window manager that places it late would have moved it by now.
  sleep 0.3
  placed_as_before || fail "the window came back at $WX $WY $WW $WH, not $before"
  e2e_wait_for 10 held_right || fail "after F twice the pointer maps wrong"
  echo "F and F: whole canvas ${cw}x${ch} at $cx0,$cy0, window back at $before"
fi

# Resized by the player: the largest whole scale that fits, centred.
if [ "$DESK_WM" = openbox ] && [ "$k" -ge 2 ]; then
  xdotool windowsize "$wid" $((640 * k - 2)) $((480 * k + 100))
  e2e_wait_for 5 sized $((640 * k - 2)) $((480 * k + 100)) || fail "resize did not happen"
  k=$((k - 1))
  # The canvas at scale k - 1, centred in the client area the game sees,
  # which is cut to even sizes.
  sx() { echo $(( WX + (WW / k / 2 - 320 + $1) * k + (WW - WW / k / 2 * 2 * k) / 2 )); }
  sy() { echo $(( WY + (WH / k / 2 - 240 + $1) * k + (WH - WH / k / 2 * 2 * k) / 2 )); }
  # held_right moves again until the game has taken the new size.
  e2e_wait_for 10 held_right || fail "after a resize the pointer maps wrong at x$k"
  echo "resized to ${WW}x${WH}: x$k, pointer exact"
fi

xdotool key Escape
e2e_wait_exit || fail "Escape did not end the game"
[ "$E2E_STATUS" = 0 ] || fail "Escape: status $E2E_STATUS"
