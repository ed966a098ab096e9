#!/usr/bin/env bash
# The best-score file survives SIGKILL at any moment of a write: 200 runs of
# kelvorin-sim reach a game over with the write slowed (KELVORIN_KEEP_SLOW_WRITE)
# and are killed at a random moment around it. After every run the file
# parses on its own and holds every score a finished run recorded.
# KELVORIN_KEEP_CRASH_RUNS overrides the 200.
# label: reliability
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
runs=${KELVORIN_KEEP_CRASH_RUNS:-200}
data=$work/data
lines=$work/recorded.jsonl
: >"$lines"
# Hard is left out: a parked paddle never scores there, and a game that scores
# nothing keeps nothing.
names=(Easy Medium "quab mode" Expert)
# Enough frames for the parked paddle to lose every ball (quab mode's slow balls take longest).
frames=(2500 2500 10000 2500)

# Each step of the write sleeps this long: 9 steps make a window of ~0.2 s.
export KELVORIN_KEEP_SLOW_WRITE=25
killed=0 finished=0 killed_inside=0 mid_write=0
coproc CHECK { python3 "$src/tests/support/keep_check.py" --serve "$data" "$lines"; }
RANDOM=22
for ((i = 0; i < runs; i++)); do
  d=${names[i % 4]}
  out=$work/run.out
  # The paddle parked at a different place each run, so the scores differ.
  scoring_script "$work/script" $((1000 + i)) "$d" "${frames[i % 4]}" $((i * 37)) ||
    { fail "run $i: no place scores"; continue; }
  "$sim" --seed $((1000 + i)) --difficulty "$d" --frames "${frames[i % 4]}" --data-dir "$data" \
    --script "$work/script" >"$out" 2>"$work/run.err" &
  pid=$!
  # Most kills land once the game over is being written; a few anywhere.
  if ((RANDOM % 8 == 0)); then
    wait_ms=$((RANDOM % 1000))
    sleep "$(printf '0.%03d' "$wait_ms")"
  else
    for ((t = 0; t < 400; t++)); do
      compgen -G "$data/.scores.toml.tmp-*" >/dev/null && break
      sleep 0.01
    done
    sleep "$(printf '0.%03d' $((RANDOM % 400)))"
  fi
  if kill -KILL "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null
    killed=$((killed + 1))
    grep -q score_recorded "$out" || killed_inside=$((killed_inside + 1))
    # Its temporary file is still there: the kill landed between create and rename.
    compgen -G "$data/.scores.toml.tmp-*" >/dev/null && mid_write=$((mid_write + 1))
  else
    wait "$pid" || fail "run $i: exit status $?: $(head -c 300 "$work/run.err")"
    finished=$((finished + 1))
  fi
  grep score_recorded "$out" >>"$lines"
  grep -v '^$' "$work/run.err" | grep -q . && fail "run $i said: $(head -c 300 "$work/run.err")"
  echo "$killed" >&"${CHECK[1]}"
  read -r check <&"${CHECK[0]}" || check="FAIL: the checker ended"
  [ "${check#ok}" != "$check" ] || { fail "after run $i: $check"; break; }
done
echo "$runs runs: $killed killed ($killed_inside before saying the score was kept, $mid_write of them between creating the temporary file and renaming it), $finished finished; $check"
finish
