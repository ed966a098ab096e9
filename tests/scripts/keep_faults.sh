#!/usr/bin/env bash
# Bad luck at every file call of a game over: kelvorin-sim plays a game of
# Easy to its game over with the keepsakes' file calls watched by an
# LD_PRELOAD shim (tests/support/keep_faults.c), which fails the N-th of
# them (open, read, write, fsync of the file and of the folder, close,
# rename, flock) with EIO, ENOSPC or EACCES, or kills the game there, for
# every N, on a folder holding a table and on an empty one. After every case:
# - the game ended by itself (or by the kill), never by another signal;
# - every score it said was kept ({"score_recorded"}) is in the file, and a
#   game that was not killed said one or the other;
# - no score is said kept when the failed call was one of the save's own
#   (the temporary file's open, write, fsync and close, the rename, the
#   folder's open and fsync): the place is only for a save that is durable;
# - the file that was there is still there, whole, with every entry it held,
#   and was not set aside (a failing call says nothing about the file);
# - each trouble is said once.
# label: reliability
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
shim=$build/kelvorin_keep_faults.so
[ -f "$shim" ] || { echo "SKIP: $shim is not built"; exit 77; }
printf '0 pointer 100 400\n' >"$work/script"
seed='version = 1
[[easy]]
score = 5
level = 1
date = 2026-01-01T00:00:00Z
id = "seed1"
[[easy]]
score = 3
level = 1
date = 2026-01-02T00:00:00Z
id = "seed2"
'
# Runs one game on folder $1 with the shim's settings in the environment.
play() {
  KELVORIN_FAULT_DIR=$1 LD_PRELOAD=$shim "$sim" --seed 7 --difficulty Easy --frames 1500 \
    --script "$work/script" --data-dir "$1" >"$work/out" 2>"$work/err"
}
# The same game with no fault, for the list of calls.
fresh() {
  rm -rf "$work/data"
  mkdir -p "$work/data"
  [ "$1" = table ] && printf '%s' "$seed" >"$work/data/scores.toml"
}

cases=0 kept=0 not_kept=0 killed=0
for start in table empty; do
  fresh "$start"
  : >"$work/calls"
  KELVORIN_FAULT_LOG=$work/calls play "$work/data" || fail "$start: the game without faults exited $?"
  grep -q score_recorded "$work/out" || fail "$start: without faults no score was kept: $(cat "$work/err")"
  total=$(wc -l <"$work/calls")
  [ "$total" -ge 10 ] || fail "$start: only $total file calls seen; is the shim watching?"
  for how in EIO ENOSPC EACCES kill; do
    for ((n = 1; n <= total; n++)); do
      call=$(sed -n "${n}p" "$work/calls" | cut -d' ' -f2-)
      what="$start, $how at call $n ($call)"
      fresh "$start"
      # (In a subshell, so the shell's own "Killed" goes nowhere.)
      (KELVORIN_FAULT_AT=$n KELVORIN_FAULT_ERRNO=$how play "$work/data") 2>/dev/null
      status=$?
      cases=$((cases + 1))
      if [ "$how" = kill ]; then
        [ "$status" = 137 ] || fail "$what: not killed (status $status)"
        killed=$((killed + 1))
      else
        [ "$status" = 0 ] || fail "$what: exit status $status: $(head -c 300 "$work/err")"
        grep -qE 'score_recorded|score_not_kept' "$work/out" || fail "$what: the game over said nothing"
      fi
      if grep -q score_recorded "$work/out"; then
        kept=$((kept + 1))
        case $call in
          "open .scores.toml.tmp-"* | "write .scores.toml.tmp-"* | "fsync .scores.toml.tmp-"* | \
            "close .scores.toml.tmp-"* | "rename scores.toml" | "open ." | "fsync .")
            fail "$what: said kept although the save's own call failed" ;;
        esac
      else
        not_kept=$((not_kept + 1))
      fi
      [ -z "$(ls -A "$work/data" | grep '\.bad-')" ] || fail "$what: set aside: $(ls -A "$work/data")"
      dup=$(sort "$work/err" | uniq -d)
      [ -z "$dup" ] || fail "$what: said twice: $dup"
      python3 - "$work/data/scores.toml" "$work/out" "$start" <<'PY' || fail "$what"
import json, os, sys, tomllib
path, out, start = sys.argv[1:]
table = {}
if os.path.exists(path):
    with open(path, "rb") as f:
        table = tomllib.load(f)
elif start == "table":
    sys.exit("the scores file is gone")
ids = {e["id"]: e for e in table.get("easy", [])}
if start == "table" and not {"seed1", "seed2"} <= ids.keys():
    sys.exit(f"an entry of the old file is lost: {table}")
for line in open(out):
    if "score_recorded" in line:
        r = json.loads(line)["score_recorded"]
        e = ids.get(r["id"])
        if not e or e["score"] != r["score"]:
            sys.exit(f"said kept but not in the file: {r}; file: {table}")
PY
    done
  done
done
echo "$cases cases: $kept said kept, $not_kept not ($killed killed)"
finish
