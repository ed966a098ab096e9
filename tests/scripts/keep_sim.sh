#!/usr/bin/env bash
# The best scores through the simulator, headless: a game over with
# --data-dir keeps its score exactly as the game does (kelvorin --scores
# reads it back), the game itself plays the same with or without it, and
# without it nothing is written anywhere. A full disk, a read-only folder
# and a folder that is a file give one warning and leave the old file whole
# (the two mounts need root; without it they are skipped and say so).
# Files that crashed or fooled the game: a key nested 40,000 deep, a read
# error at the first read, another game holding the lock; `kelvorin
# --scores` leaves the folder byte for byte as it found it, fails on a full
# stdout and refuses options it cannot go with.
# label: unit
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
game=$build/kelvorin
# A headless-only build (-DKELVORIN_DESKTOP=OFF) has no game executable to ask.
grep -q "^KELVORIN_DESKTOP:BOOL=OFF" "$build/CMakeCache.txt" && { echo "skipped: a headless-only build"; exit 77; }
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
cmp -s <(grep -vE 'score_recorded|score_not_kept' "$work/kept.out") "$work/plain.out" ||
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

# What the data folder is, to the byte and the second.
snapshot() { (cd "$1" && find . -printf '%p %y %s %T@ %m\n' | sort && find . -type f -exec cat {} +); }
deep=$(python3 -c 'print("[" + ".".join(["a"] * 40000) + "]")')
xdg=$work/cases
for c in deep-header deep-dotted-key newer; do
  rm -rf "$xdg" && mkdir -p "$xdg/kelvorin"
  case $c in
    deep-header) echo "$deep" >"$xdg/kelvorin/scores.toml" ;;
    deep-dotted-key) echo "${deep:1:-1} = 1" >"$xdg/kelvorin/scores.toml" ;;
    newer) printf 'version = 2\n[[easy]]\nscore = 64\nlevel = 2\ndate = 2026-01-01T00:00:00Z\nid = "n"\n' \
      >"$xdg/kelvorin/scores.toml" ;;
  esac
  cp "$xdg/kelvorin/scores.toml" "$work/case.toml"
  # --scores reads it, says what is wrong in one line, and changes nothing, not even a lock file.
  snapshot "$xdg" >"$work/before"
  XDG_DATA_HOME=$xdg "$game" --scores >"$work/s.out" 2>"$work/s.err"
  status=$?
  [ "$status" = 0 ] || fail "$c: kelvorin --scores exited $status: $(head -c 200 "$work/s.err")"
  [ "$(wc -l <"$work/s.err")" = 1 ] || fail "$c: kelvorin --scores said: $(head -c 300 "$work/s.err")"
  grep -q "playing on" "$work/s.err" && fail "$c: kelvorin --scores is playing on"
  snapshot "$xdg" >"$work/after"
  cmp -s "$work/before" "$work/after" || fail "$c: kelvorin --scores changed the folder: $(diff "$work/before" "$work/after" | head -5)"
  # The game reads what it can, sets a bad file aside and plays on.
  run --data-dir "$xdg/kelvorin" >"$work/c.out" 2>"$work/c.err"
  status=$?
  [ "$status" = 0 ] || fail "$c: kelvorin-sim --data-dir exited $status"
  [ "$(wc -l <"$work/c.err")" = 1 ] || fail "$c: kelvorin-sim said: $(head -c 300 "$work/c.err")"
  if [ "$c" = newer ]; then
    grep -q "newer Kelvorin" "$work/c.err" && grep -q score_not_kept "$work/c.out" ||
      fail "newer: $(cat "$work/c.err" "$work/c.out")"
    cmp -s "$xdg/kelvorin/scores.toml" "$work/case.toml" || fail "newer: a newer game's file was written over"
    grep -q '^   1\. *64  level' "$work/s.out" || fail "newer: --scores did not show what it could read"
  else
    grep -q "keys nested more than 32 deep" "$work/c.err" && grep -q score_recorded "$work/c.out" ||
      fail "$c: $(cat "$work/c.err" "$work/c.out")"
    cmp -s "$xdg/kelvorin/scores.toml".bad-* "$work/case.toml" || fail "$c: not kept aside as it was"
  fi
done

# A read error at the first read: the file stays, nothing is saved this run, said once.
shim=$build/kelvorin_keep_faults.so
rm -rf "$xdg" && mkdir -p "$xdg/kelvorin"
printf 'version = 1\n[[easy]]\nscore = 3\nlevel = 1\ndate = 2026-01-01T00:00:00Z\nid = "old"\n' >"$xdg/kelvorin/scores.toml"
snapshot "$xdg" >"$work/before"
for who in sim scores; do
  # Call 1 opens the file, call 2 reads it.
  if [ "$who" = sim ]; then
    KELVORIN_FAULT_DIR=$xdg/kelvorin KELVORIN_FAULT_AT=2 KELVORIN_FAULT_ERRNO=EIO LD_PRELOAD=$shim \
      run --data-dir "$xdg/kelvorin" >"$work/e.out" 2>"$work/e.err"
  else
    KELVORIN_FAULT_DIR=$xdg/kelvorin KELVORIN_FAULT_AT=2 KELVORIN_FAULT_ERRNO=EIO LD_PRELOAD=$shim \
      XDG_DATA_HOME=$xdg "$game" --scores >"$work/e.out" 2>"$work/e.err"
  fi
  status=$?
  [ "$status" = "$([ $who = sim ] && echo 0 || echo 1)" ] || fail "EIO, $who: exit status $status"
  [ "$(wc -l <"$work/e.err")" = 1 ] && grep -q "cannot be read: Input/output error" "$work/e.err" ||
    fail "EIO, $who said: $(cat "$work/e.err")"
  [ $who = scores ] || grep -q score_not_kept "$work/e.out" || fail "EIO: the score was said kept: $(cat "$work/e.out")"
  snapshot "$xdg" >"$work/after"
  cmp -s "$work/before" "$work/after" || fail "EIO, $who: the folder changed: $(diff "$work/before" "$work/after" | head -5)"
done

# Another game holding the lock (this shell, here): the game waits a moment, keeps nothing and
# says so; --scores does not wait at all. Let go, the next game over is kept.
exec {held}>"$xdg/kelvorin/scores.toml.lock"
flock "$held"
snapshot "$xdg" >"$work/before"
run --data-dir "$xdg/kelvorin" >"$work/l.out" 2>"$work/l.err" || fail "held lock: exit status $?"
[ "$(wc -l <"$work/l.err")" = 1 ] && grep -q "held by another game" "$work/l.err" ||
  fail "held lock said: $(cat "$work/l.err")"
grep -q score_not_kept "$work/l.out" || fail "held lock: the score was said kept: $(cat "$work/l.out")"
XDG_DATA_HOME=$xdg "$game" --scores >/dev/null 2>"$work/l.err" || fail "held lock: --scores exited $?"
snapshot "$xdg" >"$work/after"
cmp -s "$work/before" "$work/after" || fail "held lock: the folder changed"
exec {held}>&-
run --data-dir "$xdg/kelvorin" >"$work/l.out" 2>"$work/l.err"
grep -q score_recorded "$work/l.out" || fail "after the lock was let go: $(cat "$work/l.err")"

# --scores: a listing that cannot be written fails; options it cannot go with are refused.
XDG_DATA_HOME=$xdg "$game" --scores >/dev/full 2>"$work/full.err" && fail "--scores >/dev/full exited 0"
grep -q "No space left on device" "$work/full.err" || fail "--scores >/dev/full said: $(cat "$work/full.err")"
for args in "--reset-settings" "--scale 2" "--no-save --reset-settings" "--canvas-scale 2" "--whole-scale" "--fullscreen" "--mute"; do
  # shellcheck disable=SC2086
  XDG_DATA_HOME=$xdg XDG_CONFIG_HOME=$work/no-config "$game" --scores $args >"$work/r.out" 2>"$work/r.err"
  status=$?
  [ "$status" = 2 ] && [ ! -s "$work/r.out" ] && grep -q "^kelvorin: --scores does not go with" "$work/r.err" ||
    fail "--scores $args: status $status, said $(cat "$work/r.out" "$work/r.err")"
done
[ ! -e "$work/no-config" ] || fail "--scores --reset-settings made the settings folder"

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
  grep -q score_not_kept "$work/full.out" && ! grep -q score_recorded "$work/full.out" ||
    fail "full disk: the score was said kept: $(cat "$work/full.out")"
  cmp -s "$mnt/kelvorin/scores.toml" "$work/before.toml" || fail "a full disk changed the old file"
  ls -A "$mnt/kelvorin" | grep -q tmp && fail "a full disk left a temporary file"
  rm -f "$mnt/filler"
  mount -o remount,ro "$mnt" || fail "cannot remount read-only"
  run --data-dir "$mnt/kelvorin" >"$work/ro.out" 2>"$work/ro.err"
  [ "$(wc -l <"$work/ro.err")" = 1 ] && grep -q "Read-only file system" "$work/ro.err" ||
    fail "read-only folder said: $(cat "$work/ro.err")"
  grep -q score_not_kept "$work/ro.out" && ! grep -q score_recorded "$work/ro.out" ||
    fail "read-only: the game over was not said unkept: $(cat "$work/ro.out")"
  cmp -s "$mnt/kelvorin/scores.toml" "$work/before.toml" || fail "a read-only folder's file changed"
  umount "$mnt"
else
  echo "SKIP: full disk and read-only folder (mounting a tmpfs is not permitted here)"
fi
finish
