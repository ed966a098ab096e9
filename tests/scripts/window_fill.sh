#!/usr/bin/env bash
# A window fills as fullscreen does: on laptop, desktop, wide, 4K and portrait
# screens, maximised under openbox and resized without a window manager, the
# picture is as large as the client area holds, 4:3, centred to the real
# pixel (read from screenshots). Without a window manager on 1366 x 768: a
# sway-like tile and a narrow one; "Medium" clicked where it is drawn starts
# a game whose pointer is put on the play band; the frozen picture of a P
# pause, enlarged by 1.54, is the canvas area-filtered (closer to it than
# bilinear would be); and --whole-scale keeps the whole-scale picture exactly,
# remembered for the next start until --fit-scale.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"

# Laptops, wide and 4K screens, and a portrait one.
E2E_DESK_SIZES="1366x768 1280x800 1600x900 1920x1080 2560x1080 3840x2160 1080x1920"
e2e_each_desktop "$@"
e2e_desktop_rig window-fill

start() {
  e2e_start "$build/kelvorin" "$@"
  wid=$(e2e_window) || fail "no game window appeared"
  wid=${wid%%$'\n'*}
}
geom() { read -r CX CY CW CH < <(e2e_geometry "$wid"); }
size_is() { geom; [ "$CW" = "$1" ] && [ "$CH" = "$2" ]; }
size_not() { geom; [ "$CW" != "$1" ] || [ "$CH" != "$2" ]; }
# The picture's box in the client area: PW PH PX PY, all that is not black.
box() {
  geom
  import -window root -crop "${CW}x${CH}+${CX}+${CY}" +repage "$E2E_WORK/shot.png" 2>/dev/null || return 1
  read -r PW PH PX PY < <(convert "$E2E_WORK/shot.png" -format '%@' info: 2>/dev/null | tr 'x+' '  ')
  [ -n "${PY:-}" ]
}
# As large as fits: the tighter side filled, 4:3 to a pixel, margins equal to a pixel.
fills() {
  box || return 1
  [ "$PW" -ge $((CW - 1)) ] || [ "$PH" -ge $((CH - 1)) ] || return 1
  local d=$((PW * 3 - PH * 4)) mx=$((CW - PW - 2 * PX)) my=$((CH - PH - 2 * PY))
  [ "${d#-}" -le 4 ] && [ "${mx#-}" -le 1 ] && [ "${my#-}" -le 1 ]
}
# check WHAT: waits for the picture to fill the client area.
check() {
  e2e_wait_for 10 fills ||
    { cp "$E2E_WORK/shot.png" "$E2E_WORK/fail-${1// /-}.png"; fail "$1: client ${CW}x${CH}: picture ${PW:-?}x${PH:-?}+${PX:-?}+${PY:-?}"; }
  echo "$1: client ${CW}x${CH}, picture ${PW}x${PH}+${PX}+${PY} ($((PH * 100 / CH)) % of its height)"
}
# A maximised client: the window manager's, or without one the screen less a
# 28-pixel panel, as a desktop leaves it.
maximise() {
  geom
  local w0=$CW h0=$CH
  if [ "$DESK_WM" = openbox ]; then
    "$E2E_WORK/send_maximise" on "$wid"
  else
    xdotool windowmove "$wid" 0 0
    xdotool windowsize "$wid" "$W" $((H - 28))
  fi
  e2e_wait_for 10 size_not "$w0" "$h0" || fail "the window did not grow"
}
# The real pixel of a canvas position in the picture now shown: canvas_real X Y.
canvas_real() {
  echo $((CX + PX + ($1 * PW + PW / 2) / 640)) $((CY + PY + ($2 * PH + PH / 2) / 480))
}

start
maximise
check "title, maximised"
[ "$W" = 1366 ] && [ "$DESK_WM" = none ] || { e2e_stop; exit 0; }

# A laptop window must show the picture at least 95 % of its height.
[ $((PH * 100)) -ge $((CH * 95)) ] || fail "1366 x 740 shows the picture only $PH of $CH high"

# "Medium", clicked where the fitted picture draws it, starts a game, which
# puts the pointer on the play band (canvas y 280..430) where it is drawn.
read -r mx my < <(canvas_real 276 295)
xdotool windowfocus "$wid"
xdotool mousemove "$mx" "$my"
xdotool mousedown 1
in_band() {
  eval "$(xdotool getmouselocation --shell)"
  local y=$(((Y - CY - PY) * 480 / PH))
  [ "$X" != "$mx" ] || [ "$Y" != "$my" ] && [ "$y" -ge 280 ] && [ "$y" -le 430 ]
}
e2e_wait_for 10 in_band || { xdotool mouseup 1; fail "Medium clicked at $mx,$my: no game took the pointer"; }
xdotool mouseup 1
echo "Medium at $mx,$my started a game; the pointer is on the band"

# Sharp: the frozen picture of a pause at 1366 x 740 against the same canvas
# shown whole (680 x 520), enlarged by ImageMagick with area averaging
# (-scale), with bilinear (Triangle). The top of the field (HUD, pipes,
# tiles), clear of the pause note.
xdotool key p
# Paused once two shots running are the same.
still() {
  box || return 1
  cmp -s "$E2E_WORK/shot.png" "$E2E_WORK/fitted.png" && return 0
  cp "$E2E_WORK/shot.png" "$E2E_WORK/fitted.png"
  return 1
}
e2e_wait_for 10 still || fail "the picture does not stand still in a pause"
fw=$PW fh=$PH fx=$PX fy=$PY
xdotool windowsize "$wid" 680 520
e2e_wait_for 10 size_is 680 520 || fail "the window did not come back to 680 x 520"
whole_again() { box && [ "$PW" = 640 ] && [ "$PH" = 480 ]; }
e2e_wait_for 10 whole_again || fail "680 x 520 in the pause: picture ${PW}x${PH}"
convert "$E2E_WORK/shot.png" -crop 640x480+"$PX"+"$PY" +repage "$E2E_WORK/canvas.png"
region=${fw}x$((fh * 190 / 480))+0+0
convert "$E2E_WORK/fitted.png" -crop "${fw}x${fh}+${fx}+${fy}" +repage -crop "$region" +repage "$E2E_WORK/shown.png"
for f in scale:-scale triangle:-filter\ Triangle\ -resize; do
  # shellcheck disable=SC2086
  convert "$E2E_WORK/canvas.png" ${f#*:} "${fw}x${fh}!" -crop "$region" +repage "$E2E_WORK/${f%%:*}.png"
done
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | awk '{print int($1)}'; }
sharp=$(rmse "$E2E_WORK/shown.png" "$E2E_WORK/scale.png")
soft=$(rmse "$E2E_WORK/triangle.png" "$E2E_WORK/scale.png")
echo "pause at ${fw}x${fh}: off an area-filtered enlargement by $sharp, bilinear by $soft (RMSE)"
[ $((sharp * 10)) -lt $((soft * 9)) ] ||
  fail "the enlarged picture is no closer to an area filter ($sharp) than bilinear is ($soft)"
xdotool key space

# Tiles: sway's on a 1024 x 768 output, two side by side on 1024 pixels.
for size in 1020x741 508x741; do
  xdotool windowsize "$wid" "${size%x*}" "${size#*x}"
  e2e_wait_for 10 size_is "${size%x*}" "${size#*x}" || fail "the window did not take $size"
  check "play, $size"
done
e2e_stop

# Whole scales: the picture 640 x 480 exactly, centred, in the same window.
start --whole-scale
maximise
exact() { box && [ "$PW x $PH + $PX + $PY" = "640 x 480 + $(((CW - 640) / 2)) + $(((CH - 480) / 2))" ]; }
e2e_wait_for 10 exact || fail "--whole-scale at ${CW}x${CH}: picture ${PW}x${PH}+${PX}+${PY}"
echo "--whole-scale at ${CW}x${CH}: picture ${PW}x${PH}+${PX}+${PY}"
e2e_stop
# Remembered: a plain start keeps whole scales, --fit-scale fills again.
grep -qx "whole_scale = true" "$XDG_CONFIG_HOME/kelvorin/settings.toml" ||
  fail "--whole-scale is not remembered: $(cat "$XDG_CONFIG_HOME/kelvorin/settings.toml" 2>&1)"
start
maximise
e2e_wait_for 10 exact || fail "a plain start after --whole-scale: picture ${PW}x${PH}+${PX}+${PY}"
e2e_stop
start --fit-scale
maximise
check "--fit-scale after --whole-scale"
e2e_stop
grep -qx "whole_scale = false" "$XDG_CONFIG_HOME/kelvorin/settings.toml" ||
  fail "--fit-scale is not remembered: $(cat "$XDG_CONFIG_HOME/kelvorin/settings.toml" 2>&1)"
echo "whole_scale remembered: true after --whole-scale, false after --fit-scale"
