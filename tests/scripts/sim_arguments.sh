#!/usr/bin/env bash
# kelvorin-sim refuses bad arguments and bad scripts before anything runs:
# status 2, nothing on stdout, one line on stderr naming the problem (and the
# script line).
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"

# expect_refused "what the message must contain" args...
expect_refused() {
    local want=$1; shift
    "$sim" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    local lines; lines=$(wc -l <"$work/err")
    [ "$status" = 2 ] || fail "'$*': status $status, expected 2"
    [ "$lines" = 1 ] || fail "'$*': $lines lines on stderr, expected 1: $(cat "$work/err")"
    [ -s "$work/out" ] && fail "'$*': printed on stdout: $(head -c 200 "$work/out")"
    grep -qF -- "$want" "$work/err" || fail "'$*': message lacks '$want': $(cat "$work/err")"
}

expect_refused "unknown argument '--fast'" --fast
expect_refused "unknown argument 'dump'" dump
expect_refused "--seed needs a value" --seed
expect_refused "--seed" --seed -1
expect_refused "--seed" --seed 12x
expect_refused "--seed" --seed 18446744073709551616
expect_refused "--difficulty" --difficulty medium
expect_refused "--difficulty" --difficulty quab
expect_refused "--level" --level 0
expect_refused "--level" --level 15
expect_refused "--frames" --frames -5
expect_refused "--frames" --frames 1e3
expect_refused "--trace" --trace 0
expect_refused "--backend" --backend vulkan
expect_refused "--dump takes no value" --dump=yes
expect_refused "--storm" --storm seven
expect_refused "--canvas-scale needs a resolution from 1 to 4" --canvas-scale 0
expect_refused "--canvas-scale" --canvas-scale 5
expect_refused "--canvas-scale" --canvas-scale two
expect_refused "cannot read script '$work/missing'" --script "$work/missing"
expect_refused "cannot read script '$work'" --script "$work"

# A malformed line anywhere in a script is reported with its line number.
script_case() {
    local line=$1 want=$2 bad=$3
    printf '# a comment\n\n0 pointer 100 200\n%s\n5 key p\n' "$bad" >"$work/s.script"
    expect_refused "$work/s.script:$line: $want" --script "$work/s.script" --dump
}
script_case 4 "unknown event 'jump'" "3 jump"
script_case 4 "'x' is not a frame number" "x pointer 1 2"
script_case 4 "'pointer' takes 2 arguments, found 1" "3 pointer 10"
script_case 4 "'down' takes 1 argument, found 0" "3 down"
script_case 4 "button must be left or right" "3 down middle"
script_case 4 "key must be escape, space, p, r or f" "3 key q"
script_case 4 "'focus-lost' takes 0 arguments, found 1" "3 focus-lost now"
script_case 4 "window size '0'" "3 resize 0 480"
script_case 4 "pointer coordinate '1.5'" "3 pointer 1.5 2"
script_case 4 "missing event" "12"

# A good script with comments and blank lines runs.
printf '# title frame, then play\n-1 key r\n\n  10 pointer 100 200   # move\n20 down right\n' >"$work/ok.script"
"$sim" --script "$work/ok.script" --frames 30 --dump >"$work/out" 2>"$work/err" ||
    fail "a good script was refused: $(cat "$work/err")"
[ -s "$work/err" ] && fail "a good script printed on stderr: $(cat "$work/err")"

finish
