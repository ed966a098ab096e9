#!/usr/bin/env bash
# A native Wayland window tiled by sway fills as fullscreen does, on outputs
# at scale 1, 1.5 and 2: the picture in a grim shot of the window is as large as
# the tile holds, 4:3, centred to the output pixel; a tile made narrow by a
# second game window beside it shows the whole picture scaled down.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
. "$src/tests/support/wayland.sh"
game=$build/kelvorin

if [ -z "${FILL_SCALE:-}" ]; then
  status=0
  for scale in 1 1.5 2; do
    echo "--- output scale $scale"
    FILL_SCALE=$scale bash "$0" "$@" || status=$?
    [ "$status" = 77 ] && exit 77
  done
  [ "$status" = 0 ] && echo PASS
  exit $status
fi
wl_begin "$build/wayland-fill-$FILL_SCALE"
rm -f "$XDG_CONFIG_HOME/kelvorin/settings.toml"  # the default, not the rig's whole scales
wl_start_sway scale="$FILL_SCALE"
wl_start_inject

# The tile's client area in output pixels: TX TY TW TH.
tile() {
  local node
  node=$(wl_game_node) || return 1
  read -r TX TY TW TH < <(echo "$node" | jq -r '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"')
  # In output pixels, the whole ones inside it (at a fractional scale an
  # edge may fall inside a pixel the title bar shares).
  read -r TX TY TW TH < <(awk -v s="$WL_SCALE" -v a="$TX" -v b="$TY" -v c="$TW" -v d="$TH" '
    function up(v) { return v == int(v) ? v : int(v) + 1 }
    BEGIN { x = up(a * s); y = up(b * s); printf "%d %d %d %d\n", x, y, int((a + c) * s) - x, int((b + d) * s) - y }')
}
# The picture's box in the tile, PW PH PX PY, fills the tighter side, 4:3, centred.
fills() {
  tile || return 1
  # The whole output as it is, cut to the tile (grim's own region at a
  # fractional scale is resampled from the wrong place).
  grim "$E2E_WORK/output.png" 2>/dev/null || return 1
  convert "$E2E_WORK/output.png" -crop "${TW}x${TH}+${TX}+${TY}" +repage "$E2E_WORK/shot.png" 2>/dev/null || return 1
  read -r PW PH PX PY < <(convert "$E2E_WORK/shot.png" -format '%@' info: 2>/dev/null | tr 'x+' '  ')
  [ -n "${PY:-}" ] || return 1
  # At a fractional scale the compositor resamples the window's buffer: an
  # output pixel more of give at the edges.
  local give=1
  [ "${WL_SCALE%.*}" = "$WL_SCALE" ] || give=2
  [ "$PW" -ge $((TW - give)) ] || [ "$PH" -ge $((TH - give)) ] || return 1
  local d=$((PW * 3 - PH * 4)) mx=$((TW - PW - 2 * PX)) my=$((TH - PH - 2 * PY))
  [ "${d#-}" -le $((4 * give)) ] && [ "${mx#-}" -le "$give" ] && [ "${my#-}" -le "$give" ]
}
check() {
  e2e_wait_for 10 fills ||
    { cp "$E2E_WORK/shot.png" "$E2E_WORK/fail-$1.png"; fail "$1: tile ${TW:-?}x${TH:-?}: picture ${PW:-?}x${PH:-?}+${PX:-?}+${PY:-?}"; }
  echo "$1: tile ${TW}x${TH} output pixels, picture ${PW}x${PH}+${PX}+${PY}"
}

e2e_start "$game"
wl_game_node >/dev/null || fail "no game window"
check tiled
# A second instance beside it halves the tile.
"$game" --no-save >"$E2E_WORK/other.out" 2>&1 &
other=$!
narrow() { tile && [ "$TW" -lt "$(awk -v s="$WL_SCALE" 'BEGIN { printf "%d", 600 * s }')" ]; }
e2e_wait_for 10 narrow || { kill "$other"; fail "a second game window did not halve the tile (${TW:-?} wide)"; }
# The new window took the focus; the first one's title rests until it is back.
swaymsg -q "[pid=$E2E_PID] focus" || fail "swaymsg focus"
check beside-another
kill "$other" 2>/dev/null
wait "$other" 2>/dev/null
kill -TERM "$E2E_PID"
e2e_wait_exit || fail "SIGTERM did not end the game"
