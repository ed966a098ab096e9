#!/usr/bin/env bash
# The best scores through the simulator, headless: a game over with
# --data-dir keeps its score exactly as the game does (kelvorin --scores
# reads it back), the game itself plays the same with or without it, and
# without it nothing is written anywhere. A full disk, a read-only folder
# and a folder that is a file give one warning and leave the old file whole
# (the two mounts need root; without it they are skipped and say so).
# label: unit
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
game=$build/kelvorin
# The paddle parked where it catches a ball or two before the game is over.
printf '0 pointer 100 400\n' >"$work/script"
run() { "$sim" --seed 7 --difficulty Easy --frames 1500 --script "$work/script" "$@"; }

# Without --data-dir: no file anywhere, even with a home to write to.
mkdir "$work/home"
HOME=$work/home XDG_DATA_HOME= XDG_CONFIG_HOME= run --dump >"$work/plain.out" 2>"$work/plain.err"
[ -z "$(ls -A "$work/home")" ] || fail "without --data-dir the simulator wrote: $(ls -AR "$work/home")"

# With it: the same game, byte for byte, plus the line saying what was kept.
data=$work/xdg/kelvorin
run --dump --data-dir "$data" >"$work/kept.out" 2>"$work/kept.err"
[ -s "$work/kept.err" ] && fail "with --data-dir it said: $(cat "$work/kept.err")"
cmp -s <(grep -v score_recorded "$work/kept.out") "$work/plain.out" ||
  fail "--data-dir changed the game's output"
line=$(grep score_recorded "$work/kept.out") || fail "no score_recorded line"
score=$(sed -n 's/^"score":\([0-9]*\),$/\1/p' "$work/plain.out")
[ "${score:-0}" -gt 0 ] || fail "the game scored nothing (${score:-no dump}); the test needs a score"
echo "$line" | grep -q "\"difficulty\":\"Easy\",\"score\":$score," || fail "recorded $line, the game ended with $score"
echo "$line" | grep -q '"place":1}' || fail "the first score is not the best: $line"
id=$(echo "$line" | sed 's/.*"id":"\([0-9a-f]*\)".*/\1/')
XDG_DATA_HOME=$work/xdg "$game" --scores --json >"$work/json" || fail "kelvorin --scores failed"
grep -q "\"Easy\":\[{\"place\":1,\"score\":$score,\"level\":[0-9]*,\"date\":\"[0-9T:Z-]*\",\"id\":\"$id\"}\]" "$work/json" ||
  fail "kelvorin --scores --json shows $(cat "$work/json")"
XDG_DATA_HOME=$work/xdg "$game" --scores | grep -q "^   1\. *$score  level" || fail "kelvorin --scores shows no first place"

# A folder that is a file: one warning, the file untouched, the run goes on.
echo "mine" >"$work/afile"
run --data-dir "$work/afile/kelvorin" >"$work/f.out" 2>"$work/f.err" || fail "a file as the folder: exit $?"
[ "$(wc -l <"$work/f.err")" = 1 ] && grep -q "is not a folder; playing on" "$work/f.err" ||
  fail "a file as the folder said: $(cat "$work/f.err")"
[ "$(cat "$work/afile")" = mine ] || fail "the file in the folder's place changed"

# A full disk and a read-only folder, on a small tmpfs of their own.
mnt=$work/mnt
mkdir "$mnt"
if mount -t tmpfs -o size=64k tmpfs "$mnt" 2>/dev/null; then
  run --data-dir "$mnt/kelvorin" >/dev/null 2>&1
  cp "$mnt/kelvorin/scores.toml" "$work/before.toml"
  head -c 1M /dev/zero >"$mnt/filler" 2>/dev/null  # fills the disk
  run --data-dir "$mnt/kelvorin" >"$work/full.out" 2>"$work/full.err"
  grep -q "No space left on device; the old file is kept, playing on" "$work/full.err" &&
    [ "$(wc -l <"$work/full.err")" = 1 ] || fail "full disk said: $(cat "$work/full.err")"
  cmp -s "$mnt/kelvorin/scores.toml" "$work/before.toml" || fail "a full disk changed the old file"
  ls -A "$mnt/kelvorin" | grep -q tmp && fail "a full disk left a temporary file"
  rm -f "$mnt/filler"
  mount -o remount,ro "$mnt" || fail "cannot remount read-only"
  run --data-dir "$mnt/kelvorin" >"$work/ro.out" 2>"$work/ro.err"
  [ "$(wc -l <"$work/ro.err")" = 1 ] && grep -q "Read-only file system" "$work/ro.err" ||
    fail "read-only folder said: $(cat "$work/ro.err")"
  grep -q score_recorded "$work/ro.out" || fail "read-only: the game over was not seen through"
  cmp -s "$mnt/kelvorin/scores.toml" "$work/before.toml" || fail "a read-only folder's file changed"
  umount "$mnt"
else
  echo "SKIP: full disk and read-only folder (mounting a tmpfs is not permitted here)"
fi
finish
