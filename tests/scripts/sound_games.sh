#!/usr/bin/env bash
# The mix of whole games as a listener hears it: autopilot games on Medium,
# Hard and Expert (seeds 1-3, five minutes each) sit between -20 and -16
# LUFS integrated, and these and the twenty-ball storm keep true peaks at or
# under -1 dBTP, the limiter reduces gain by more than 3 dB less than 10 % of
# the time, and no kind of sound starts more than 12 times in any second.
# label: reliability
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
report=$build/kelvorin-sound-report
[ -x "$report" ] || { echo "FAIL: $report is not built (libebur128-dev: scripts/deps test)"; exit 1; }

# game NAME CHECK_LOUDNESS SIM-ARGS...: one row of the report, checked.
game() {
  local name=$1 loud=$2
  shift 2
  "$sim" "$@" --sounds >"$work/$name.events" || { fail "$name: the simulator failed ($?)"; return; }
  local row
  row=$("$report" game "$name" "$work/$name.events") || { fail "$name: the report failed"; return; }
  echo "$row"
  # name seconds I LRA dBTP lim% >3dB% then "kind most kind most kind most".
  read -r _ _ i _ tp _ over3 _ most _ <<<"$row"
  if [ "$loud" = yes ]; then
    awk -v i="$i" 'BEGIN {exit !(i >= -20 && i <= -16)}' || fail "$name: integrated $i LUFS"
  fi
  awk -v t="$tp" 'BEGIN {exit !(t <= -1)}' || fail "$name: true peak $tp dBTP"
  awk -v o="$over3" 'BEGIN {exit !(o < 10)}' || fail "$name: limited by over 3 dB $o % of the time"
  [ "$most" -le 12 ] || fail "$name: a kind started $most times in one second"
}

"$report" game-header
for difficulty in Medium Hard Expert; do
  for seed in 1 2 3; do
    game "$difficulty-$seed" yes --seed "$seed" --difficulty "$difficulty" --frames 18000 --autopilot
  done
done
storm=$src/tests/support/sound_storm.script
game storm no --seed 2 --difficulty Expert --level 9 --balls 19 --autopilot --frames 3750 \
  --script "$storm"
finish
