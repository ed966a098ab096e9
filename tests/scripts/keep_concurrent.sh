#!/usr/bin/env bash
# Two games finishing at the same moment never lose each other's score: in
# each of 100 rounds two kelvorin-sim runs with the same seed reach the same
# game over at the same frame and write into one data folder, each write
# slowed (KELVORIN_KEEP_SLOW_WRITE) so they overlap. Both scores must be in
# the file. A folder serves ten rounds (at most six entries per difficulty,
# so none is pushed out), so the re-read and merge also keep what earlier
# rounds wrote. KELVORIN_KEEP_ROUNDS overrides the 100.
# label: reliability
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
rounds=${KELVORIN_KEEP_ROUNDS:-100}
# Hard is left out: a parked paddle never scores there, and a game that scores
# nothing keeps nothing.
names=(Easy Medium "quab mode" Expert)
# Enough frames for the parked paddle to lose every ball (quab mode's slow balls take longest).
frames=(2500 2500 10000 2500)
export KELVORIN_KEEP_SLOW_WRITE=10
coproc CHECK { python3 "$src/tests/support/keep_check.py" --serve-folders; }
both=0
for ((i = 0; i < rounds; i++)); do
  data=$work/data-$((i / 10)) lines=$work/recorded-$((i / 10)).jsonl
  touch "$lines"
  d=${names[i % 4]}
  scoring_script "$work/script" $((500 + i)) "$d" "${frames[i % 4]}" $((i * 53)) ||
    { fail "round $i: no place scores"; continue; }
  pids=()
  for who in a b; do
    "$sim" --seed $((500 + i)) --difficulty "$d" --frames "${frames[i % 4]}" --data-dir "$data" \
      --script "$work/script" >"$work/$who.out" 2>"$work/$who.err" &
    pids+=($!)
  done
  wait "${pids[0]}" || fail "round $i: a exited $?"
  wait "${pids[1]}" || fail "round $i: b exited $?"
  for who in a b; do
    [ -s "$work/$who.err" ] && fail "round $i: $who said: $(head -c 300 "$work/$who.err")"
    grep score_recorded "$work/$who.out" >>"$lines" || fail "round $i: $who recorded no score"
  done
  # The same game twice: one score, one frame, two entries.
  a=$(grep -o '"score":[0-9]*' "$work/a.out") b=$(grep -o '"score":[0-9]*' "$work/b.out")
  [ "$a" = "$b" ] || fail "round $i: the two runs played different games ($a, $b)"
  # Every entry of this folder's rounds so far.
  echo "$data $lines" >&"${CHECK[1]}"
  read -r check <&"${CHECK[0]}" || check="FAIL: the checker ended"
  [ "${check#ok}" != "$check" ] || { fail "after round $i: $check"; break; }
  both=$((both + 1))
done
echo "$both of $rounds rounds kept both games' scores; last folder $check"
finish
