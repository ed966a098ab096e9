#!/usr/bin/env bash
# The Wayland rig of the real-window tests (sourced after e2e.sh): a headless
# sway of the test's own, input through the compositor's virtual pointer and
# keyboard (wl_inject), pictures with grim, window facts from swaymsg.
# sway refuses to run as root: as root the compositor runs as an unprivileged
# user made once for the purpose, in a runtime folder of its own (mode 0700).

WL_USER=kelvorin-wayland
WL_RUN=            # the compositor's XDG_RUNTIME_DIR
WL_SWAY_PID=
WL_AS=()           # how to run a command as the compositor's user

# Skips the test (status 77) when this machine has no sway or grim at all;
# CI installs them (scripts/deps test), so there a missing one is a failure.
wl_need_rig() {
  local missing=()
  for c in sway swaymsg grim wayland-scanner pkg-config cc; do
    command -v "$c" >/dev/null || missing+=("$c")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "${CI:-}" = true ]; then
    echo "FAIL: the Wayland rig lacks ${missing[*]} (scripts/deps test installs them)" >&2
    exit 1
  fi
  echo "SKIP: no ${missing[*]} here (scripts/deps test installs them)"
  exit 77
}

# What every Wayland test does first: the rig or a skip, an empty work
# folder WORK, and the injector built in it: wl_begin WORK.
wl_begin() {
  wl_need_rig
  e2e_workdir "$1"
  # The tiled window keeps one window pixel per canvas pixel, which the
  # helpers below assume: whole scales, remembered as a player would keep them.
  mkdir -p "$XDG_CONFIG_HOME/kelvorin" && echo "whole_scale = true" >"$XDG_CONFIG_HOME/kelvorin/settings.toml"
  wl_build_inject
}

# Builds the input injector from the protocol files into the work folder.
wl_build_inject() {
  local here xml out=$E2E_WORK/inject
  here=$(dirname "${BASH_SOURCE[0]}")
  mkdir -p "$out"
  for xml in "$here"/wayland/*.xml; do
    local name; name=$(basename "$xml" .xml)
    wayland-scanner client-header "$xml" "$out/$name-client-protocol.h" &&
      wayland-scanner private-code "$xml" "$out/$name-protocol.c" || fail "wayland-scanner on $xml"
  done
  # shellcheck disable=SC2046
  cc -O1 -I"$out" -o "$E2E_WORK/wl_inject" "$here/wl_inject.c" "$out"/*-protocol.c \
    $(pkg-config --cflags --libs wayland-client xkbcommon) || fail "cannot build wl_inject"
}

WL_INJ_PID=
# Starts the injector with its devices, kept for the whole test (built first
# with wl_build_inject): the seat has a pointer and a keyboard before the game
# starts, and they never come and go under it.
wl_start_inject() {
  rm -f "$E2E_WORK/inject.in" "$E2E_WORK/inject.out"
  mkfifo "$E2E_WORK/inject.in" "$E2E_WORK/inject.out"
  "$E2E_WORK/wl_inject" <"$E2E_WORK/inject.in" >"$E2E_WORK/inject.out" 2>"$E2E_WORK/inject.err" &
  WL_INJ_PID=$!
  exec {WL_INJ_W}>"$E2E_WORK/inject.in" {WL_INJ_R}<"$E2E_WORK/inject.out"
  wl_inject wait 0 || fail "the injector did not start: $(cat "$E2E_WORK/inject.err")"
}

# Sends actions (see wl_inject.c) and waits until the compositor took them.
wl_inject() {
  local reply=
  echo "$*" >&"$WL_INJ_W" && read -r -t 20 reply <&"$WL_INJ_R"
  [ "$reply" = done ] || { echo "wl_inject '$*': ${reply:-no answer} $(cat "$E2E_WORK/inject.err")" >&2; return 1; }
}

wl_stop_inject() {
  if [ -n "$WL_INJ_PID" ]; then
    exec {WL_INJ_W}>&- {WL_INJ_R}<&-
    kill "$WL_INJ_PID" 2>/dev/null
    wait "$WL_INJ_PID" 2>/dev/null
    WL_INJ_PID=
  fi
}

# The user the compositor runs as: ourselves, or (as root) one without a login.
wl_pick_user() {
  if [ "$(id -u)" != 0 ]; then
    WL_AS=()
    return
  fi
  if ! id -u "$WL_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$WL_USER" 2>/dev/null ||
      id -u "$WL_USER" >/dev/null 2>&1 || fail "cannot make the user $WL_USER for the compositor"
  fi
  WL_AS=(setpriv --reuid="$WL_USER" --regid="$WL_USER" --clear-groups --)
}

# Starts sway: wl_start_sway [OPTIONS]; options: scale=N (the output keeps
# E2E_DESKTOP_W x E2E_DESKTOP_H window pixels, N times as many of its own;
# N may be a fraction, 1.5, for the tests that read only grim shots),
# xwayland, debug (the compositor logs every request and event of its
# clients in E2E_WORK/sway.out, as libwayland writes them: WAYLAND_DEBUG).
# Exports WAYLAND_DISPLAY (a full path) and SWAYSOCK for everything after,
# and unsets DISPLAY unless XWayland was asked for (then DISPLAY is its).
wl_start_sway() {
  local scale=1 xwayland=disable o debug=()
  for o in "$@"; do
    case $o in
      scale=*) scale=${o#scale=} ;;
      xwayland) xwayland=enable ;;
      debug) debug=(WAYLAND_DEBUG=server) ;;
    esac
  done
  WL_SCALE=$scale
  wl_pick_user
  WL_RUN=$(mktemp -d /tmp/kelvorin-wl.XXXXXX) || fail "no runtime folder"
  chmod 0700 "$WL_RUN"
  [ ${#WL_AS[@]} -gt 0 ] && chown "$WL_USER:" "$WL_RUN"
  local size
  size=$(awk -v w="$E2E_DESKTOP_W" -v h="$E2E_DESKTOP_H" -v s="$scale" 'BEGIN { printf "%dx%d", w * s, h * s }')
  cat >"$WL_RUN/config" <<CONF
output HEADLESS-1 resolution $size position 0 0 scale $scale
xwayland $xwayland
default_border normal
focus_follows_mouse no
seat * hide_cursor 0
exec sh -c 'echo "\$DISPLAY" >"\$XDG_RUNTIME_DIR/x-display"'
CONF
  [ ${#WL_AS[@]} -gt 0 ] && chown "$WL_USER:" "$WL_RUN/config"
  # The compositor gets a clean environment: no X display to fall back on.
  "${WL_AS[@]}" env -i PATH="$PATH" HOME="$WL_RUN" XDG_RUNTIME_DIR="$WL_RUN" "${debug[@]}" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$WL_RUN/config" >"$E2E_WORK/sway.out" 2>&1 &
  WL_SWAY_PID=$!
  trap 'e2e_stop; wl_stop_sway' EXIT
  wl_ready() {
    local s
    s=$(find "$WL_RUN" -maxdepth 1 -name 'sway-ipc.*.sock' 2>/dev/null | head -1)
    [ -S "$WL_RUN/wayland-1" ] && [ -n "$s" ] && SWAYSOCK=$s swaymsg -t get_version >/dev/null 2>&1 &&
      export SWAYSOCK=$s || { ! kill -0 "$WL_SWAY_PID" 2>/dev/null && return 0; return 1; }
  }
  if ! e2e_wait_for 20 wl_ready || ! kill -0 "$WL_SWAY_PID" 2>/dev/null; then
    echo "FAIL: sway did not start headless: $(tail -n 3 "$E2E_WORK/sway.out" | tr '\n' ' ')" >&2
    exit 1
  fi
  export WAYLAND_DISPLAY=$WL_RUN/wayland-1
  unset DISPLAY
  if [ "$xwayland" = enable ]; then
    # sway starts XWayland when the first X client asks; the display it
    # will be on is in the environment of what sway starts.
    local n
    wl_xdisplay() { n=$(cat "$WL_RUN/x-display" 2>/dev/null); [ -n "$n" ]; }
    e2e_wait_for 20 wl_xdisplay || fail "sway names no XWayland display"
    export DISPLAY=$n
    # XWayland lets in its own user only: as root, the game is let in by name.
    # (The first client also starts XWayland, which takes a moment.)
    local me; me=$(id -un)
    wl_let_in() { "${WL_AS[@]}" env DISPLAY="$n" xhost "+si:localuser:$me" >/dev/null 2>&1; }
    e2e_wait_for 20 wl_let_in || fail "XWayland on $n does not answer"
  fi
}

wl_stop_sway() {
  wl_stop_inject
  if [ -n "$WL_SWAY_PID" ] && kill -0 "$WL_SWAY_PID" 2>/dev/null; then
    kill "$WL_SWAY_PID" 2>/dev/null
    e2e_wait_for 10 sh -c "! kill -0 $WL_SWAY_PID 2>/dev/null" || kill -9 "$WL_SWAY_PID" 2>/dev/null
    wait "$WL_SWAY_PID" 2>/dev/null
  fi
  WL_SWAY_PID=
  [ -n "$WL_RUN" ] && rm -rf "$WL_RUN"
  WL_RUN=
}

# The game's window in sway's tree, as one JSON object (fails after 10 s or
# at once when the game has ended).
wl_game_node() {
  local node
  game_node() {
    node=$(swaymsg -t get_tree | jq -c '.. | objects | select(.pid? == '"$E2E_PID"' and (.type == "con" or .type == "floating_con"))' | head -1)
    [ -n "$node" ] || e2e_game_ended
  }
  e2e_wait_for 10 game_node && [ -n "$node" ] && echo "$node"
}

# Mean brightness (0..65535) of an output rectangle in a grim shot (output
# pixels): e2e_mean W H X Y; replaces the X11 one, so the e2e helpers that
# read the screen read the compositor's.
e2e_mean() {
  grim -g "$(wl_geometry "$@")" - | convert png:- -colorspace gray -format '%[fx:int(mean*65535)]' info:
}
# grim's -g for a rectangle W H X Y of output pixels: grim takes window
# pixels and gives output pixels.
wl_geometry() {
  awk -v w="$1" -v h="$2" -v x="$3" -v y="$4" -v s="$WL_SCALE" \
    'BEGIN { printf "%d,%d %dx%d\n", x / s, y / s, w / s, h / s }'
}
e2e_shot() { grim "$E2E_WORK/$1.png"; }

WL_SCALE=1  # the output's scale: output pixels per window pixel
# Reads the game window's place from sway and sets E2E_CANVAS_X, E2E_CANVAS_Y
# (output pixels) and E2E_SCALE for a window that shows the canvas at one
# window pixel per canvas pixel (wider than 640, narrower than 1280), or in
# fullscreen: the game centres its canvas in either. A window just mapped may
# still be moving into its tile (on a busy machine its title bar comes a
# moment later), so the place counts once sway gives it three times running.
wl_find_canvas() {
  local node place last= same=0 gone=
  settled() {
    node=$(wl_game_node) || { gone=1; return 0; }
    place=$(echo "$node" | jq -r '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.fullscreen_mode)"')
    if [ "$place" = "$last" ]; then same=$((same + 1)); else same=0 last=$place; fi
    [ $same -ge 2 ] && return 0
    sleep 0.1
    return 1
  }
  e2e_wait_for 10 settled || [ -n "$last" ] || return 1
  [ -z "$gone" ] || return 1
  local x y w h full
  read -r x y w h full <<<"$last"
  if [ "$full" = 1 ]; then
    # Scaled by the smaller of the two ratios, centred.
    local s=$(( w * 480 <= h * 640 ? w * 1000 / 640 : h * 1000 / 480 ))
    E2E_SCALE=$(( s * WL_SCALE / 1000 ))
    [ $E2E_SCALE -ge 1 ] || E2E_SCALE=1
    E2E_CANVAS_X=$(( (x + (w - 640 * s / 1000) / 2) * WL_SCALE ))
    E2E_CANVAS_Y=$(( (y + (h - 480 * s / 1000) / 2) * WL_SCALE ))
  else
    E2E_SCALE=$WL_SCALE
    E2E_CANVAS_X=$(( (x + w / 2 - 320) * WL_SCALE ))
    E2E_CANVAS_Y=$(( (y + h / 2 - 240) * WL_SCALE ))
  fi
}

# Waits up to SECONDS until CHECK holds where the canvas is now (the place
# read again each time): wl_canvas_wait SECONDS CHECK [ARGS...].
wl_canvas_wait() {
  local seconds=$1; shift
  canvas_check() { wl_find_canvas && "$@"; }
  e2e_wait_for "$seconds" canvas_check "$@"
}

# The canvas row (y) where the paddle shines brightest in a 50 pixel wide
# strip around canvas x, within the paddle's band: wl_paddle_row X.
wl_paddle_row() {
  local top=285 rows=180
  grim -g "$(wl_geometry $((50 * E2E_SCALE)) $((rows * E2E_SCALE)) $((E2E_CANVAS_X + ($1 - 25) * E2E_SCALE)) $((E2E_CANVAS_Y + top * E2E_SCALE)))" - |
    convert png:- -colorspace gray -resize "1x$rows!" -depth 16 txt:- | tail -n +2 |
    awk -F'[,:() ]+' -v top=$top 'NR == 1 || $4 > best { best = $4; row = $2 } END { print top + row }'
}
# The paddle is drawn around canvas row Y (give or take its highlight): wl_paddle_near X Y.
wl_paddle_near() { local r; r=$(wl_paddle_row "$1"); [ $((r - $2)) -le 8 ] && [ $(($2 - r)) -le 8 ]; }

# The game's debug lines (KELVORIN_DEBUG=1) show a line matching a pattern.
wl_said() { grep -qE "$1" "$E2E_WORK/game.out"; }
# The last debug line matching a pattern.
wl_last() { grep -E "$1" "$E2E_WORK/game.out" | tail -1; }
