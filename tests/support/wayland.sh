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

# Starts sway: wl_start_sway [OPTIONS]; options: scale=N, xwayland.
# Exports WAYLAND_DISPLAY (a full path) and SWAYSOCK for everything after,
# and unsets DISPLAY unless XWayland was asked for (then DISPLAY is its).
wl_start_sway() {
  local scale=1 xwayland=disable o
  for o in "$@"; do
    case $o in
      scale=*) scale=${o#scale=} ;;
      xwayland) xwayland=enable ;;
    esac
  done
  wl_pick_user
  WL_RUN=$(mktemp -d /tmp/kelvorin-wl.XXXXXX) || fail "no runtime folder"
  chmod 0700 "$WL_RUN"
  [ ${#WL_AS[@]} -gt 0 ] && chown "$WL_USER:" "$WL_RUN"
  cat >"$WL_RUN/config" <<CONF
output HEADLESS-1 resolution ${E2E_DESKTOP_W}x${E2E_DESKTOP_H} position 0 0 scale $scale
xwayland $xwayland
default_border normal
focus_follows_mouse no
seat * hide_cursor 0
CONF
  [ ${#WL_AS[@]} -gt 0 ] && chown "$WL_USER:" "$WL_RUN/config"
  # The compositor gets a clean environment: no X display to fall back on.
  "${WL_AS[@]}" env -i PATH="$PATH" HOME="$WL_RUN" XDG_RUNTIME_DIR="$WL_RUN" \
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
    # sway starts XWayland when the first X client asks; its display is named in the log.
    local n
    wl_xdisplay() { n=$(grep -o 'Xwayland on DISPLAY=:[0-9]*\|X display :[0-9]*\|DISPLAY=:[0-9]*' "$E2E_WORK/sway.out" | grep -o ':[0-9]*' | tail -1); [ -n "$n" ]; }
    e2e_wait_for 20 wl_xdisplay || fail "sway names no XWayland display"
    export DISPLAY=$n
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

# Mean brightness (0..65535) of an output rectangle in a grim shot: wl_mean W H X Y.
wl_mean() {
  grim -g "$3,$4 $1x$2" - | convert png:- -colorspace gray -format '%[fx:int(mean*65535)]' info:
}
