#!/usr/bin/env bash
# Shared helpers of the real-window tests (sourced by tests/scripts/e2e_*.sh).
# Each test gets a private X server so parallel tests never share a pointer.

# Test machines have no sound card, and the game says so in a line; the
# sound test picks its drivers itself.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

E2E_TITLE='Kelvorin - alpha 1.02 (Oct, 7th, 2008)'
E2E_DESKTOP_W=1024
E2E_DESKTOP_H=768
# The 680 x 520 client area is centred on the desktop and the canvas sits at (20, 20) in it.
E2E_CANVAS_X=$(( (E2E_DESKTOP_W - 680) / 2 + 20 ))
E2E_CANVAS_Y=$(( (E2E_DESKTOP_H - 520) / 2 + 20 ))
# Screen pixels per canvas unit; a caller that shows the canvas larger sets it
# together with E2E_CANVAS_X and E2E_CANVAS_Y.
E2E_SCALE=1

# Re-runs the calling script under its own virtual display.
e2e_own_display() {
  if [ -z "${E2E_INSIDE:-}" ]; then
    export E2E_INSIDE=1
    exec "$(dirname "${BASH_SOURCE[0]}")/with_xvfb.sh" -s "-screen 0 ${E2E_DESKTOP_W}x${E2E_DESKTOP_H}x24" bash "$@"
  fi
}

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_WORK:-}" ] && [ -s "$E2E_WORK/game.out" ]; then
    echo "the game printed:" >&2
    sed 's/^/  /' "$E2E_WORK/game.out" >&2
  fi
  e2e_stop
  exit 1
}

# Gives the test an empty work folder under the build tree and stops the
# game, whatever happens, when the test ends.
e2e_workdir() {
  E2E_WORK=$1
  rm -rf "$E2E_WORK" && mkdir -p "$E2E_WORK"
  # The game remembers settings and scores: each test starts from none and
  # never touches the player's own.
  # (absolute: a relative XDG folder counts as unset).
  local abs
  abs=$(cd "$E2E_WORK" && pwd)
  export XDG_CONFIG_HOME=$abs/xdg-config XDG_DATA_HOME=$abs/xdg-data
  trap e2e_stop EXIT
}

# Builds the close-button sender into the work folder.
e2e_build_send_close() {
  cc -o "$E2E_WORK/send_close" "$(dirname "${BASH_SOURCE[0]}")/send_close.c" -lX11 ||
    fail "cannot build send_close"
}

e2e_build_send_maximise() {
  cc -o "$E2E_WORK/send_maximise" "$(dirname "${BASH_SOURCE[0]}")/send_maximise.c" -lX11 ||
    fail "cannot build send_maximise"
}

# The desktop of one e2e_each_desktop pass, in the work folder NAME-size-wm:
# the game and openbox stopped at the end, send_maximise built, openbox
# started when the pass has it. e2e_desktop_rig NAME
e2e_desktop_rig() {
  e2e_workdir "$build/$1-$DESK_SIZE-$DESK_WM"
  e2e_desktop_cleanup() {
    e2e_stop
    e2e_stop_openbox
  }
  trap e2e_desktop_cleanup EXIT
  e2e_build_send_maximise
  if [ "$DESK_WM" = openbox ]; then e2e_openbox || fail "openbox did not start"; fi
}

E2E_PID=
# Starts the game in the background: e2e_start GAME [ARGUMENTS...]; E2E_PID
# holds its process id.
e2e_start() {
  "$@" >"$E2E_WORK/game.out" 2>&1 &
  E2E_PID=$!
}

e2e_stop() {
  if [ -n "${E2E_PID:-}" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
  fi
}

# Runs COMMAND until it succeeds or SECONDS (whole seconds) have passed:
# e2e_wait_for SECONDS COMMAND... Status 0 as soon as it succeeds, 1 at the
# deadline. The command always runs at least once, and once more at the end.
e2e_wait_for() {
  local seconds=$1; shift
  local deadline=$(( ${EPOCHREALTIME/./} + seconds * 1000000 ))
  until "$@"; do
    if [ "${EPOCHREALTIME/./}" -ge "$deadline" ]; then
      "$@"
      return
    fi
    sleep 0.1
  done
}

E2E_WM_PID=
# Starts openbox and waits until it manages the screen (fails after 10 s).
e2e_openbox() {
  openbox --sm-disable >"$E2E_WORK/openbox.out" 2>&1 &
  E2E_WM_PID=$!
  e2e_wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

e2e_stop_openbox() {
  if [ -n "${E2E_WM_PID:-}" ]; then
    kill "$E2E_WM_PID" 2>/dev/null
    wait "$E2E_WM_PID" 2>/dev/null
    E2E_WM_PID=
  fi
}

# Runs the calling window test once per desktop, each on its own X server:
# screens of 1920 x 1080, 2560 x 1440 and 3840 x 2160, without a window
# manager and with openbox; prints PASS and exits with the outcome. Inside a
# run (DESK_SIZE and DESK_WM set) it returns with W and H the screen's size.
# The screens: E2E_DESK_SIZES, or 1080p, 1440p and 4K.
e2e_each_desktop() {  # the script's own arguments
  if [ -z "${DESK_SIZE:-}" ]; then
    local status=0 wm size
    for wm in none openbox; do
      for size in ${E2E_DESK_SIZES:-1920x1080 2560x1440 3840x2160}; do
        echo "--- ${size}, window manager: $wm"
        DESK_SIZE=$size DESK_WM=$wm "$(dirname "${BASH_SOURCE[0]}")/with_xvfb.sh" -s "-screen 0 ${size}x24" \
          bash "$0" "$@" || status=1
      done
    done
    [ "$status" = 0 ] && echo PASS
    exit $status
  fi
  W=${DESK_SIZE%x*} H=${DESK_SIZE#*x}
}

# The client area of window $1 on the screen: "X Y WIDTH HEIGHT".
e2e_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

e2e_game_ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }

# Prints the ids of the visible game windows once one is mapped (fails after
# 10 s, or at once if the game has ended).
e2e_window() {
  local ids
  window_ids() {
    ids=$(xdotool search --onlyvisible --name '^Kelvorin - alpha' 2>/dev/null || true)
    [ -n "$ids" ] || e2e_game_ended
  }
  e2e_wait_for 10 window_ids && [ -n "$ids" ] && echo "$ids"
}

# Waits for the game to end and puts its exit status in E2E_STATUS (fails
# after 10 s). Not in a subshell: only the shell that started it can wait.
e2e_wait_exit() {
  e2e_wait_for 10 e2e_game_ended || return 1
  wait "$E2E_PID"
  E2E_STATUS=$?
}

# Mean brightness (0..65535) of a screen rectangle: e2e_mean W H X Y.
e2e_mean() {
  import -window root -crop "$1x$2+$3+$4" +repage -colorspace gray \
    -format '%[fx:int(mean*65535)]' info:
}

# Mean brightness of the canvas area of the screen.
e2e_canvas_mean() { e2e_mean 640 480 "$E2E_CANVAS_X" "$E2E_CANVAS_Y"; }

# Moves the pointer to a canvas position.
e2e_pointer() { xdotool mousemove $((E2E_CANVAS_X + $1 * E2E_SCALE)) $((E2E_CANVAS_Y + $2 * E2E_SCALE)); }

# The title is drawn: the canvas is not black.
e2e_canvas_lit() { [ "$(e2e_canvas_mean)" -gt 1000 ]; }

# Prints the pointer's canvas position as "x y".
e2e_pointer_pos() {
  eval "$(xdotool getmouselocation --shell)"
  echo "$(((X - E2E_CANVAS_X) / E2E_SCALE)) $(((Y - E2E_CANVAS_Y) / E2E_SCALE))"
}

# The pointer is at a canvas position: e2e_pointer_at X Y.
e2e_pointer_at() { [ "$(e2e_pointer_pos)" = "$1 $2" ]; }

# Puts the pointer at a canvas position and lets frames run; succeeds if it
# is still there, so nothing held it. The pause is the point: it gives the
# game the frames in which it would move the pointer.
e2e_pointer_stays() {
  e2e_pointer "$1" "$2"
  sleep 0.3
  e2e_pointer_at "$1" "$2"
}

# The pointer is in the band where play holds it (canvas y 280..430, the
# paddle's 300..450).
e2e_pointer_in_play() {
  local pos y
  pos=$(e2e_pointer_pos)
  y=${pos#* }
  [ "$y" -ge 280 ] && [ "$y" -le 430 ]
}

# Clicks "Medium" on the title menu and waits until a game has started and
# holds the pointer. The new game first puts the pointer where the title last
# saw it, shifted by the canvas margin (often above the band), and its first
# frame then pulls it into the band; a pointer moved before that frame would
# be overridden by its correction. The menu reads the button as held in a
# frame, so it stays down until the game has started.
e2e_click_medium() {
  e2e_pointer 276 295
  xdotool mousedown 1
  e2e_wait_for 10 eval '! e2e_pointer_at 276 295 && e2e_pointer_in_play'
  local started=$?
  xdotool mouseup 1
  return $started
}

e2e_shot() { import -window root "$E2E_WORK/$1.png"; }
