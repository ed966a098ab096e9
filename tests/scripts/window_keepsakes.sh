#!/usr/bin/env bash
# The keepsakes in the real game: the title shows each difficulty's best,
# a game over that places shows its place and the table (screenshots in the
# work folder), M and F are remembered after a restart, --no-save leaves
# the folders exactly as they were, and --scale is fitted to the screen and
# remembered as shown.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
e2e_own_display "$0" "$@"

e2e_workdir "$build/window-keepsakes"
game=$build/kelvorin
data=$XDG_DATA_HOME/kelvorin config=$XDG_CONFIG_HOME/kelvorin
mkdir -p "$data"
cat >"$data/scores.toml" <<'TOML'
[[medium]]
score = 88800
level = 5
date = 2026-01-01T00:00:00Z
id = "seed1"
[[medium]]
score = 100
level = 1
date = 2026-01-02T00:00:00Z
id = "seed2"
[[quab_mode]]
score = 31400
level = 11
date = 2026-01-03T00:00:00Z
id = "seed3"
TOML

# Brightest grey (0..65535) of a canvas rectangle: lit text stands out of the dark title.
canvas_max() {
  import -window root -crop "$1x$2+$((E2E_CANVAS_X + $3))+$((E2E_CANVAS_Y + $4))" +repage \
    -colorspace gray -format '%[fx:int(maxima*65535)]' info:
}
setting() { grep -qx "$1" "$config/settings.toml" 2>/dev/null; }
quit_from_title() {
  xdotool keydown Escape
  e2e_wait_exit
  local ended=$?
  xdotool keyup Escape
  [ "$ended" = 0 ] || fail "Escape did not end the game"
}
window_size() { xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}'; }
sized() { [ "$(window_size)" = "$1" ]; }
# The window back in its place, centred, with the title drawn: the menu is where a click expects it.
in_place() {
  [ "$(e2e_geometry "$wid")" = "$((E2E_CANVAS_X - 20)) $((E2E_CANVAS_Y - 20)) 680 520" ] && e2e_canvas_lit
}

# The title, with the bests beside Medium and quab mode and none under Easy.
e2e_start "$game"
wid=$(e2e_window) || fail "no game window appeared"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn"
e2e_pointer 560 420  # the lens away from the menu
# (quab mode's best sits in the logo's glow, too bright to tell apart here;
# the unit tests check where it goes.)
bests() {
  under_medium=$(canvas_max 48 14 252 306) under_easy=$(canvas_max 40 14 186 306)
  [ "$under_medium" -gt 30000 ] && [ "$under_easy" -lt 20000 ]
}
e2e_wait_for 5 bests
e2e_shot title-bests
echo "brightest under Medium $under_medium, under Easy $under_easy"
[ "$under_medium" -gt 30000 ] || fail "no best under Medium"
[ "$under_easy" -lt 20000 ] || fail "something under Easy, which has no score"

# M and F on the title are written as they happen.
xdotool key m
e2e_wait_for 5 setting "sound = false" || fail "M was not remembered: $(cat "$config/settings.toml" 2>&1)"
xdotool key f
e2e_wait_for 5 setting "fullscreen = true" || fail "F was not remembered: $(cat "$config/settings.toml" 2>&1)"
quit_from_title

# Restarted: fullscreen at once, and muted (M now turns the sound on).
e2e_start "$game"
wid=$(e2e_window) || fail "no game window appeared after the restart"
e2e_wait_for 5 sized "${E2E_DESKTOP_W}x${E2E_DESKTOP_H}" ||
  fail "not fullscreen after the restart: $(window_size)"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn after the restart"
xdotool key m
e2e_wait_for 5 setting "sound = true" || fail "the restart was not muted: $(cat "$config/settings.toml")"
xdotool key f
e2e_wait_for 5 setting "fullscreen = false" || fail "F back: $(cat "$config/settings.toml")"
e2e_wait_for 5 sized 680x520 || fail "not back in a window: $(window_size)"

# A game of Medium left to run out of balls places (the table holds two).
e2e_wait_for 5 in_place || fail "the window is not back in its place: $(e2e_geometry "$wid")"
e2e_click_medium || fail "no game started after clicking Medium"
# Parked where falling tokens land in most games (a game that scores nothing takes no place).
e2e_pointer 130 440
placed() { [ "$(grep -c '^\[\[medium\]\]' "$data/scores.toml")" = 3 ]; }
e2e_wait_for 120 placed || fail "no score kept after two minutes: $(cat "$data/scores.toml")"
table_shown() {
  table=$(canvas_max 300 100 170 330) heading=$(canvas_max 200 20 220 306)
  [ "$table" -gt 30000 ] && [ "$heading" -gt 30000 ]
}
e2e_wait_for 10 table_shown
e2e_shot gameover-table
echo "brightest in the table $table, in its heading $heading"
[ "$table" -gt 30000 ] && [ "$heading" -gt 30000 ] || fail "no table on the game-over screen"
quit_from_title 2>/dev/null || true
e2e_stop

# --no-save: nothing read, nothing written, not even a lock file.
snapshot() { (cd "$E2E_WORK" && find xdg-config xdg-data -printf '%p %s %T@ %m\n' | sort && cat xdg-*/kelvorin/*); }
snapshot >"$E2E_WORK/before"
e2e_start "$game" --no-save
wid=$(e2e_window) || fail "no game window appeared with --no-save"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn with --no-save"
# Started windowed and with sound, whatever the files say; M, F and R change nothing on disk.
[ "$(window_size)" = 680x520 ] || fail "--no-save read the settings: $(window_size)"
# (F last seen: the frames after it have taken M and R too.)
xdotool key m r f
e2e_wait_for 5 sized "${E2E_DESKTOP_W}x${E2E_DESKTOP_H}" || fail "F did nothing with --no-save: $(window_size)"
e2e_shot no-save-title
xdotool key f
e2e_wait_for 5 sized 680x520 || fail "F back did nothing with --no-save: $(window_size)"
quit_from_title
snapshot >"$E2E_WORK/after"
cmp -s "$E2E_WORK/before" "$E2E_WORK/after" || { diff "$E2E_WORK/before" "$E2E_WORK/after"; fail "--no-save changed the folders"; }
# And with no folders at all, none appear.
XDG_CONFIG_HOME=$E2E_WORK/fresh-config XDG_DATA_HOME=$E2E_WORK/fresh-data e2e_start "$game" --no-save
wid=$(e2e_window) || fail "no game window appeared with --no-save (fresh)"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn (fresh)"
xdotool key m f
e2e_wait_for 5 sized "${E2E_DESKTOP_W}x${E2E_DESKTOP_H}" || fail "F did nothing (fresh): $(window_size)"
xdotool key f
e2e_wait_for 5 sized 680x520 || fail "F back did nothing (fresh): $(window_size)"
quit_from_title
[ ! -e "$E2E_WORK/fresh-config" ] && [ ! -e "$E2E_WORK/fresh-data" ] || fail "--no-save made a folder"

# Keys nested 40,000 deep in both files: the game starts, says so once for each, sets both aside.
deep=$(python3 -c 'print("[" + ".".join(["a"] * 40000) + "]")')
echo "$deep" >"$data/scores.toml"
echo "${deep:1:-1} = true" >"$config/settings.toml"
e2e_start "$game"
wid=$(e2e_window) || fail "no game window appeared with deep files: $(head -c 300 "$E2E_WORK/game.out")"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn with deep files"
quit_from_title
[ "$(grep -c 'keys nested more than 32 deep' "$E2E_WORK/game.out")" = 2 ] ||
  fail "deep files said: $(head -c 400 "$E2E_WORK/game.out")"
for f in "$data/scores.toml" "$config/settings.toml"; do
  compgen -G "$f.bad-*" >/dev/null || fail "$f was not set aside"
done

# --scale larger than the screen holds: the window opens as large as fits
# (680 x 520 on this 1024 x 768 screen, not 2040 x 1560 hanging off it), and
# what is remembered is the scale shown. A run without a display opens no
# window and remembers nothing.
scaled=$E2E_WORK/scaled-config
XDG_CONFIG_HOME=$scaled env -u DISPLAY "$game" --scale 3 >/dev/null 2>&1
if grep -q '^scale' "$scaled/kelvorin/settings.toml" 2>/dev/null; then
  fail "a run without a display remembered --scale: $(cat "$scaled/kelvorin/settings.toml")"
fi
XDG_CONFIG_HOME=$scaled e2e_start "$game" --scale 3
wid=$(e2e_window) || fail "no game window appeared with --scale 3"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn with --scale 3"
[ "$(window_size)" = 680x520 ] || fail "--scale 3 on a 1024 x 768 screen: $(window_size)"
remembered_one() { grep -qx "scale = 1" "$scaled/kelvorin/settings.toml" 2>/dev/null; }
e2e_wait_for 5 remembered_one || fail "--scale 3 shown at 1 remembered: $(cat "$scaled/kelvorin/settings.toml" 2>&1)"
quit_from_title
echo PASS
