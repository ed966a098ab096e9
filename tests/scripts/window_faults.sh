#!/usr/bin/env bash
# Faults of the desktop end the game cleanly: the X server killed (also
# together with a SIGTERM, repeatedly, as the two race), the window destroyed
# by another client, SIGHUP and SIGQUIT, an invisible video driver asked
# for, an OpenGL too old; and the command line with and without a display.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
game=$build/kelvorin

# --- the command line, without a display: nothing needs one
e2e_workdir "$build/window-faults"
expect() {  # expect STATUS "stdout or stderr must contain" ARGS...
  local want=$1 text=$2; shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY "$game" "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
  local status=$?
  [ "$status" = "$want" ] || fail "'$*': status $status, expected $want"
  if [ "$want" = 2 ]; then
    [ "$(wc -l <"$E2E_WORK/err")" = 1 ] || fail "'$*': not one line on stderr: $(cat "$E2E_WORK/err")"
    [ -s "$E2E_WORK/out" ] && fail "'$*': printed on stdout"
  fi
  grep -qF -- "$text" "$E2E_WORK/out" "$E2E_WORK/err" || fail "'$*': no '$text' in: $(cat "$E2E_WORK/out" "$E2E_WORK/err")"
}
expect 0 "usage: kelvorin" --help
expect 0 "--scale N" -h
expect 0 "kelvorin 1.02" --version
expect 2 "unknown argument '--bogus'" --bogus
expect 2 "unknown argument 'play'" play
expect 2 "--scale needs a whole number from 1 to 8, not '0'" --scale 0
expect 2 "not '9'" --scale 9
expect 2 "not '2x'" --scale=2x
expect 2 "option --scale needs a value" --scale
expect 2 "option --fullscreen takes no value" --fullscreen=yes
expect 2 "unknown argument '--version2'" --version2
expect 2 "option --mute takes no value" --mute=no
expect 2 "option --whole-scale takes no value" --whole-scale=yes
expect 2 "--canvas-scale needs a whole number from 1 to 4, not '5'" --canvas-scale 5
expect 2 "option --canvas-scale needs a value" --canvas-scale
expect 2 "unknown argument '\\x1b[2J" $'\e[2J'
expect 0 "--canvas-scale N" --help
# Good arguments without a display: the display is what is missing.
expect 1 "cannot open a display" --scale 2 --windowed
[ "$(env -u DISPLAY "$game" --version)" = "kelvorin 1.02" ] || fail "--version prints more than its line"

if [ -z "${E2E_INSIDE:-}" ]; then
  export E2E_INSIDE=1
  exec "$src/tests/support/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
e2e_build_send_close

# --- with a display
# The same refusals, before any window opens.
"$game" --scale 9 >/dev/null 2>"$E2E_WORK/err"; [ $? = 2 ] || fail "--scale 9 with a display: not status 2"
"$game" --help | grep -q "usage: kelvorin" || fail "--help with a display"
SDL_VIDEODRIVER=offscreen "$game" >"$E2E_WORK/out" 2>&1 &
pid=$!
ended() { ! kill -0 "$pid" 2>/dev/null; }
e2e_wait_for 5 ended
if kill -0 $pid 2>/dev/null; then kill $pid; fail "SDL_VIDEODRIVER=offscreen runs an invisible game"; fi
wait $pid; status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$E2E_WORK/out")" = 1 ] && grep -q "offscreen" "$E2E_WORK/out" ||
  fail "offscreen driver: status $status, said: $(cat "$E2E_WORK/out")"
# An OpenGL older than the drawing layer needs: one line naming both.
MESA_GL_VERSION_OVERRIDE=1.4 "$game" >"$E2E_WORK/out" 2>&1
status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$E2E_WORK/out")" = 1 ] && grep -q "needs OpenGL 2.0" "$E2E_WORK/out" &&
  grep -q "found 1.4" "$E2E_WORK/out" || fail "old OpenGL: status $status, said: $(cat "$E2E_WORK/out")"
echo "refused: offscreen driver, OpenGL 1.4 ($(cat "$E2E_WORK/out"))"
# A driver GLX cannot serve (indirect rendering; no DRI driver at all) raises
# an X error: the game's own line names it, instead of Xlib's dump. Mesa's
# loader may add its "libGL error" lines of its own before it.
for broken in LIBGL_ALWAYS_INDIRECT=1 LIBGL_DRIVERS_PATH=/nonexistent; do
  env "$broken" "$game" --no-save >"$E2E_WORK/out" 2>&1
  status=$?
  ours=$(grep -v '^libGL error' "$E2E_WORK/out")
  [ "$status" = 1 ] && [ "$(printf '%s\n' "$ours" | wc -l)" = 1 ] &&
    grep -q "^kelvorin: no usable OpenGL.*X error" <<<"$ours" ||
    fail "$broken: status $status, said: $(cat "$E2E_WORK/out")"
done
echo "refused: broken GLX ($ours)"

# SIGHUP and SIGQUIT end the game as SIGTERM does: status 0, nothing said.
for sig in HUP QUIT TERM; do
  e2e_start "$game"
  wid=$(e2e_window) || fail "no game window ($sig)"
  # Running its frames, past the start-up.
  e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn ($sig)"
  kill -s "$sig" "$E2E_PID"
  e2e_wait_exit || fail "SIG$sig did not end the game"
  [ "$E2E_STATUS" = 0 ] || fail "SIG$sig: status $E2E_STATUS"
  [ -s "$E2E_WORK/game.out" ] && fail "SIG$sig: the game printed something"
done
echo "SIGHUP, SIGQUIT, SIGTERM: status 0"

# The window destroyed by another client, on the title and in play: a close.
for when in title play; do
  e2e_start "$game"
  wid=$(e2e_window) || fail "no game window (destroy, $when)"
  xdotool windowfocus "$wid"
  e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn (destroy, $when)"
  if [ "$when" = play ]; then e2e_click_medium || fail "no game started (destroy)"; fi
  "$E2E_WORK/send_close" --destroy "$wid"
  e2e_wait_exit || fail "destroying the window ($when) did not end the game"
  [ "$E2E_STATUS" = 0 ] || fail "window destroyed ($when): status $E2E_STATUS"
  [ -s "$E2E_WORK/game.out" ] && fail "window destroyed ($when): the game printed $(cat "$E2E_WORK/game.out")"
done
echo "window destroyed from outside: status 0, nothing printed"

# The X server killed under the game, in each screen, alone and together with
# a SIGTERM: the game ends by itself with one line and status 1. How long it
# takes is printed, not judged: a loaded machine stalls it for seconds. Each
# run has its own server.
server_kill() {  # server_kill title|play term|alone
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$fifo" 2>/dev/null &
  local server=$! num=
  read -r -t 20 num <"$fifo"; rm -f "$fifo"
  [ -n "$num" ] || { kill $server; fail "Xvfb did not start"; }
  DISPLAY=:$num e2e_start "$game"
  local wid; wid=$(DISPLAY=:$num e2e_window) || { kill $server; fail "no game window (server kill)"; }
  DISPLAY=:$num e2e_wait_for 10 e2e_canvas_lit || { kill $server; fail "the title is not drawn (server kill)"; }
  if [ "$1" = play ]; then
    DISPLAY=:$num xdotool windowfocus "$wid"
    DISPLAY=:$num e2e_click_medium || { kill $server; fail "no game started (server kill)"; }
  fi
  kill -9 $server
  [ "$2" = term ] && kill -TERM "$E2E_PID" 2>/dev/null
  local t0; t0=$(date +%s%N)
  e2e_wait_for 10 e2e_game_ended || fail "server killed ($1, $2): the game still runs after 10 s"
  local ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  wait $server 2>/dev/null
  wait "$E2E_PID"; local status=$?
  echo "server killed ($1, $2): ended after ~$ms ms, status $status: $(cat "$E2E_WORK/game.out")"
  if [ "$2" = term ]; then
    # SIGTERM may win the race: then a clean status 0 is right too.
    [ "$status" = 1 ] || [ "$status" = 0 ] || fail "server killed with SIGTERM: status $status"
  else
    [ "$status" = 1 ] || fail "server killed ($1): status $status"
    [ "$(wc -l <"$E2E_WORK/game.out")" = 1 ] || fail "server killed ($1): not one line"
  fi
}
for round in 1 2 3; do
  server_kill title alone
  server_kill play alone
  server_kill play term
done
echo PASS
