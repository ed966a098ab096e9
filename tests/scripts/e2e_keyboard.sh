#!/usr/bin/env bash
# The real game played with the keyboard alone through its window: the
# arrows move the title's choice to Hard (the hidden pointer, and with it the
# lens, glides there) and Enter starts it; Right and the key where QWERTY
# has A steer to both limits; Up and Down hold the powers; P pauses (the
# picture stands still) and a key resumes; when the game is lost Enter goes
# back to the title, where the arrows work again; a game of Easy ends in
# the game-over table and Enter leaves it; on an
# AZERTY keymap the key printed Q (A's place) steers left; Escape quits.
# label: window
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/e2e.sh"
e2e_own_display "$0" "$@"

e2e_workdir "$build/e2e-keyboard"
game=$build/kelvorin
scores=$XDG_DATA_HOME/kelvorin/scores.toml

# Canvas x of the pointer, and a test on it: px_is OP VALUE.
px() { local p; p=$(e2e_pointer_pos); echo "${p% *}"; }
px_is() { [ "$(px)" "$1" "$2" ]; }
# Where the title's choice puts the pointer: the middle of the item's box.
at_hard() { e2e_pointer_at 351 295; }
at_medium() { e2e_pointer_at 276 295; }
at_easy() { e2e_pointer_at 206 295; }

setxkbmap us
e2e_start "$game"
wid=$(e2e_window) || fail "no game window appeared"
xdotool windowfocus "$wid"
e2e_wait_for 10 e2e_canvas_lit || fail "the title is not drawn"

# The first arrow shows the choice (Medium), the next moves it to Hard.
xdotool key Right
e2e_wait_for 10 at_medium || fail "the first arrow did not bring the choice to Medium: $(e2e_pointer_pos)"
xdotool key Right
e2e_wait_for 10 at_hard || fail "Right did not move the choice to Hard: $(e2e_pointer_pos)"
e2e_shot title-hard
xdotool key Return
e2e_wait_for 10 e2e_pointer_in_play || fail "Enter started no game: pointer at $(e2e_pointer_pos)"

# Held, Right takes the paddle to its right limit (the pointer is held 20
# pixels short of the paddle's centre), A's place to the left one.
xdotool keydown Right
e2e_wait_for 10 px_is -ge 540 || fail "Right did not steer to the right: $(e2e_pointer_pos)"
xdotool keyup Right
xdotool keydown a
e2e_wait_for 10 px_is -le 60 || fail "A did not steer to the left: $(e2e_pointer_pos)"
xdotool keyup a
# The powers, each held a moment (their energy starts at none).
xdotool keydown Up; xdotool keyup Up; xdotool keydown Down; xdotool keyup Down
e2e_shot play

# P pauses: the picture stands still (two pictures half a second apart are
# the same; in play the ropes and the ball never stand still), and any key
# plays on.
still() {
  e2e_shot still1; sleep 0.5; e2e_shot still2  # the frames that would change it get their time
  [ "$(compare -metric AE "$E2E_WORK/still1.png" "$E2E_WORK/still2.png" null: 2>&1)" = 0 ]
}
still && fail "the picture stood still in play, before P"
xdotool key p
e2e_wait_for 10 still || fail "the picture did not stand still after P"
before=$(px)
xdotool key space  # resumes
xdotool keydown Right
e2e_wait_for 10 px_is -gt "$before" || fail "the game did not resume: $(e2e_pointer_pos)"
xdotool keyup Right

# Nobody plays now: the game is lost (with nothing caught it scores nothing,
# and a game that scores nothing keeps no score). Enter on the game-over
# screen goes back to the title, where Right shows the choice at Hard; in
# play Enter does nothing and Right keeps the paddle at its right limit, so
# the pointer reaches the title's row left of 500 only on the title.
on_title() { local p; p=$(e2e_pointer_pos); [ "${p#* }" = 295 ] && [ "${p% *}" -lt 500 ]; }
# The glide to the choice gets ten seconds: a retry once the title is up would
# start a game with Return, and the Right after its loss would move on from
# the item the pointer was left on.
back_to_title() { xdotool key Return; xdotool key Right; e2e_wait_for 10 on_title; }
e2e_wait_for 240 back_to_title || fail "the lost game did not end on Enter: $(e2e_pointer_pos)"
e2e_shot title-again
e2e_wait_for 10 at_hard || fail "Right on the title after game over did not show Hard: $(e2e_pointer_pos)"

# A game of Easy left to itself, the paddle where the title's choice left it
# (Easy's tokens reach it there in every seed the simulator tried), ends in
# the game-over table; Enter goes back to the title, the choice still Easy.
xdotool key Left
e2e_wait_for 10 at_medium || fail "Left did not move the choice to Medium: $(e2e_pointer_pos)"
xdotool key Left
e2e_wait_for 10 at_easy || fail "Left did not move the choice to Easy: $(e2e_pointer_pos)"
xdotool key Return
e2e_wait_for 10 e2e_pointer_in_play || fail "Enter started no game of Easy: $(e2e_pointer_pos)"
e2e_wait_for 240 grep -q '^\[\[easy\]\]' "$scores" ||
  { e2e_shot no-score; fail "no Easy score kept: $(cat "$scores" 2>&1)"; }
# The brightest grey in the table's place (crop W H X Y in canvas pixels).
canvas_max() {
  import -window root -crop "$(($1 * E2E_SCALE))x$(($2 * E2E_SCALE))+$((E2E_CANVAS_X + $3 * E2E_SCALE))+$((E2E_CANVAS_Y + $4 * E2E_SCALE))" \
    +repage -colorspace gray -format '%[fx:int(maxima*65535)]' info:
}
table_shown() { [ "$(canvas_max 300 100 170 330)" -gt 30000 ]; }
e2e_wait_for 10 table_shown || fail "no table on the game-over screen"
e2e_shot gameover-table
xdotool key Return
try_easy() { xdotool key Right; e2e_wait_for 1 at_easy; }
e2e_wait_for 10 try_easy || fail "Enter did not return from the table to the title: $(e2e_pointer_pos)"

# On an AZERTY keymap the key that prints Q sits where QWERTY has A: it
# steers left, the one printing A (QWERTY's Q place) does not.
xdotool key Return
e2e_wait_for 10 e2e_pointer_in_play || fail "Enter started no second game: $(e2e_pointer_pos)"
setxkbmap fr
xdotool keydown Right
e2e_wait_for 10 px_is -ge 540 || fail "Right did not steer on AZERTY: $(e2e_pointer_pos)"
xdotool keyup Right
xdotool keydown a
sleep 0.5  # the frames in which it would steer
xdotool keyup a
px_is -ge 540 || fail "AZERTY's A (Q's place) steered: $(e2e_pointer_pos)"
xdotool keydown q
e2e_wait_for 10 px_is -le 60 || fail "AZERTY's Q (A's place) did not steer left: $(e2e_pointer_pos)"
xdotool keyup q
setxkbmap us

# Escape in play quits.
xdotool key Escape
e2e_wait_exit || fail "Escape did not end the game"
[ "$E2E_STATUS" = 0 ] || fail "Escape: exit status $E2E_STATUS"
echo "PASS"
