#!/usr/bin/env bash
# A Wayland output at scale 2 (2048 x 1536 pixels, 1024 x 768 for windows):
# the game's drawable has twice the window's pixels, the canvas is shown at
# twice its size, centred, and a canvas drawn at twice the resolution
# (--canvas-scale 2) is sharp there: finer detail than the design resolution
# shown at the same size.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
. "$src/tests/support/wayland.sh"
game=$build/kelvorin
wl_begin "$build/wayland-scale"
wl_start_sway scale=2
wl_start_inject

# Detail finer than the design's pixels: the mean difference (0..65535)
# between a shot of the canvas and the same shot with each 2 x 2 block of
# output pixels replaced by its mean. A canvas drawn at the design's
# resolution and shown twice as large is all such blocks.
detail() {
  convert "$1" \( +clone -filter box -resize 50% -filter point -resize 200% \) \
    -compose difference -composite -colorspace gray -format '%[fx:int(mean*65535)]' info:
}

declare -A sharp
for k in 1 2; do
  e2e_start "$game" --canvas-scale "$k"
  wl_game_node >/dev/null || fail "no game window (canvas scale $k)"
  wl_find_canvas || fail "no window place (canvas scale $k)"
  [ "$E2E_SCALE" = 2 ] || fail "scale: $E2E_SCALE"
  canvas_lit() { [ "$(e2e_mean 1280 960 "$E2E_CANVAS_X" "$E2E_CANVAS_Y")" -gt 1000 ]; }
  wl_canvas_wait 10 canvas_lit || fail "canvas scale $k: the canvas is not drawn at twice its size"
  # The margin beside the canvas and below it stays black: the canvas is 1280 x 960, centred.
  margin_dark() {
    [ "$(e2e_mean 40 400 $((E2E_CANVAS_X - 60)) $((E2E_CANVAS_Y + 200)))" -lt 500 ] &&
      [ "$(e2e_mean 400 20 $((E2E_CANVAS_X + 400)) $((E2E_CANVAS_Y + 980)))" -lt 500 ]
  }
  wl_canvas_wait 10 margin_dark || { e2e_shot "spill-k$k"; fail "canvas scale $k: the canvas spills over its 1280 x 960 place at $E2E_CANVAS_X,$E2E_CANVAS_Y (shot spill-k$k.png)"; }
  # The corners of that place are the canvas's (its pipe frame), not margin.
  corner_lit() { [ "$(e2e_mean 60 60 "$E2E_CANVAS_X" $((E2E_CANVAS_Y + 900)))" -gt 1000 ]; }
  wl_canvas_wait 10 corner_lit || fail "canvas scale $k: the canvas's lower left corner is not drawn"
  sleep 1  # the title's lens and sparks move: a few frames into the title for each shot
  grim -g "$(wl_geometry 1280 960 "$E2E_CANVAS_X" "$E2E_CANVAS_Y")" "$E2E_WORK/canvas-k$k.png"
  e2e_shot "scale2-k$k"
  sharp[$k]=$(detail "$E2E_WORK/canvas-k$k.png")
  echo "scale 2, --canvas-scale $k: canvas 1280 x 960 at $E2E_CANVAS_X,$E2E_CANVAS_Y, detail ${sharp[$k]}"
  kill -TERM "$E2E_PID"
  e2e_wait_exit || fail "SIGTERM did not end the game"
done
# At twice the resolution the canvas has its own detail in those blocks.
[ "${sharp[2]}" -gt 100 ] && [ $(( sharp[1] * 4 )) -lt "${sharp[2]}" ] ||
  fail "--canvas-scale 2 is not sharper than 1 on a scale-2 output: ${sharp[2]} against ${sharp[1]}"
echo "sharp: --canvas-scale 2 has detail ${sharp[2]} within the 2 x 2 blocks, 1 has ${sharp[1]}"
