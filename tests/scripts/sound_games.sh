#!/usr/bin/env bash
# The mix of whole games as a listener hears it: autopilot games on Easy,
# Medium, Hard and Expert (seeds 1-3, five minutes each) sit between -20 and
# -16 LUFS integrated, all within 2 LU of each other (a busier game is no
# louder); these and the twenty-ball storm keep true peaks at or under -1
# dBTP and the limiter reduces gain by more than 3 dB less than 10 % of the
# time; no more than 5 % of the paddle's hits go unheard, nor 10 % of any
# kind's outside the storm; and no 16 ms grid shows in the envelope.
# label: reliability
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
report=$build/kelvorin-sound-report
[ -x "$report" ] || { echo "FAIL: $report is not built (libebur128-dev: scripts/deps test)"; exit 1; }

lowest=0 highest=-100
# game NAME STORM SIM-ARGS...: one row of the report, checked.
game() {
  local name=$1 storm=$2
  shift 2
  "$sim" "$@" --sounds >"$work/$name.events" || { fail "$name: the simulator failed ($?)"; return; }
  local row
  row=$("$report" game "$name" "$work/$name.events") || { fail "$name: the report failed"; return; }
  echo "$row"
  # name seconds I LRA dBTP lim% >3dB% paddle-drop% worst-drop% worst-kind mask-wall% mask-tile% grid-dB grid-mod%
  read -r _ _ i _ tp _ over3 paddle worst kind _ _ grid _ <<<"$row"
  if [ "$storm" = no ]; then
    awk -v i="$i" 'BEGIN {exit !(i >= -20 && i <= -16)}' || fail "$name: integrated $i LUFS"
    lowest=$(awk -v a="$lowest" -v i="$i" 'BEGIN {print (i < a ? i : a)}')
    highest=$(awk -v a="$highest" -v i="$i" 'BEGIN {print (i > a ? i : a)}')
    awk -v w="$worst" 'BEGIN {exit !(w <= 10)}' || fail "$name: $kind lost $worst % of its cues"
  fi
  awk -v t="$tp" 'BEGIN {exit !(t <= -1)}' || fail "$name: true peak $tp dBTP"
  awk -v o="$over3" 'BEGIN {exit !(o < 10)}' || fail "$name: limited by over 3 dB $o % of the time"
  awk -v p="$paddle" 'BEGIN {exit !(p <= 5)}' || fail "$name: $paddle % of the paddle's hits dropped"
  awk -v g="$grid" 'BEGIN {exit !(g < 4)}' || fail "$name: a 62.5 Hz line $grid dB over its neighbours"
}

"$report" game-header
for difficulty in Easy Medium Hard Expert; do
  for seed in 1 2 3; do
    game "$difficulty-$seed" no --seed "$seed" --difficulty "$difficulty" --frames 18000 --autopilot
  done
done
awk -v a="$lowest" -v b="$highest" 'BEGIN {exit !(b - a <= 2)}' ||
  fail "games from $lowest to $highest LUFS: more than 2 LU apart"
storm=$src/tests/support/sound_storm.script
game storm yes --seed 2 --difficulty Expert --level 9 --balls 19 --autopilot --frames 3750 \
  --script "$storm"
finish
