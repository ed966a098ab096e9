#!/usr/bin/env bash
# The real game with a dummy audio device and with a broken one: it starts,
# plays, takes M (mute) in play and in a pause, and quits with status 0.
# A broken device costs one line on stderr and nothing else.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
e2e_own_display "$0" "$@"

e2e_workdir "$build/e2e-sound"
game=$build/kelvorin

for driver in dummy nonexistent; do
    export SDL_AUDIODRIVER=$driver
    e2e_start "$game"
    wid=$(e2e_window) || fail "$driver: no game window appeared"
    xdotool windowfocus "$wid"
    e2e_wait_for 10 e2e_canvas_lit || fail "$driver: the title is not drawn"
    e2e_click_medium || fail "$driver: no game started after clicking Medium"
    # A second of play with the paddle low, where balls meet it and sound.
    e2e_pointer 320 400; sleep 1
    # M in play, then a pause that M does not end and Space does. Paused, the
    # pointer stays where it is put; the wait is for the keys to arrive.
    xdotool key m
    xdotool key p
    xdotool key m
    e2e_wait_for 10 e2e_pointer_stays 300 50 || fail "$driver: M ended the pause"
    xdotool key space
    e2e_wait_for 10 e2e_pointer_at 300 280 || fail "$driver: the game did not resume: pointer at $(e2e_pointer_pos)"
    e2e_shot "play-$driver"
    [ "$(e2e_canvas_mean)" -gt 1000 ] || fail "$driver: nothing drawn in play"
    xdotool key Escape
    e2e_wait_exit || fail "$driver: Escape did not end the game"
    [ "$E2E_STATUS" = 0 ] || fail "$driver: exit status $E2E_STATUS"
    lines=$(grep -c . "$E2E_WORK/game.out")
    if [ "$driver" = dummy ]; then
        [ "$lines" = 0 ] || fail "dummy device: the game printed: $(cat "$E2E_WORK/game.out")"
    else
        [ "$lines" = 1 ] && grep -q '^kelvorin: no sound' "$E2E_WORK/game.out" ||
            fail "broken device: expected one 'no sound' line, got: $(cat "$E2E_WORK/game.out")"
    fi
    echo "$driver: $lines line(s) on stderr: $(cat "$E2E_WORK/game.out")"
done
echo "PASS"
