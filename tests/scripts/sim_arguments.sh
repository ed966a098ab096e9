#!/usr/bin/env bash
# kelvorin-sim refuses bad arguments and bad scripts before anything runs:
# status 2, nothing on stdout, one line on stderr naming the problem (and the
# script line).
# label: unit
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
expect_refused "--balls" --balls -1
expect_refused "--balls" --balls 1001
expect_refused "--sounds takes no value" --sounds=yes
expect_refused "--audio-out needs a value" --audio-out
expect_refused "cannot write '$work/none/x.wav'" --audio-out "$work/none/x.wav"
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
script_case 4 "key must be escape, space, enter, left, right, up, down, place-a, place-d, place-w, place-s, p, r, f, f1, h, m, a, comma or capslock" "3 key q"
script_case 4 "'focus-lost' takes 0 arguments, found 1" "3 focus-lost now"
script_case 4 "'focus-gained' takes 0 arguments, found 1" "3 focus-gained 1"
script_case 4 "'tap' takes 1 argument, found 0" "3 tap"
script_case 4 "button must be left or right" "3 tap middle"
script_case 4 "window size '0'" "3 resize 0 480"
script_case 4 "pointer coordinate '1.5'" "3 pointer 1.5 2"
script_case 4 "missing event" "12"
script_case 4 "'hold' takes 1 argument, found 0" "3 hold"
script_case 4 "key must be escape" "3 release q"
script_case 4 "stick value '40000' must be from -32768 to 32767" "3 pad-stick 40000 0"
script_case 4 "'pad-stick' takes 2 arguments, found 1" "3 pad-stick 100"
script_case 4 "trigger must be left or right, not 'middle'" "3 pad-trigger middle 5"
script_case 4 "trigger value '-1' must be from 0 to 32767" "3 pad-trigger left -1"
script_case 4 "pad button must be a, b, x, y, back, start, left-shoulder, right-shoulder, dpad-up, dpad-down, dpad-left or dpad-right, not 'z'" "3 pad-press z"
script_case 4 "'pad-plug' takes 0 arguments, found 1" "3 pad-plug 2"
expect_refused "--hands and --record need --autopilot" --hands keyboard
expect_refused "--record needs --hands keyboard or --hands pad" --autopilot --record "$work/r.script"
expect_refused "--hands must be pointer, keyboard or pad, not 'feet'" --autopilot --hands feet

# Input that cannot be meant: title frames beyond the bound, frames too far
# out, a frame to hold on a backend that shows nothing.
script_case 4 "frame -10001 is more than 10000 title frames before the game" "-10001 key r"
script_case 4 "frame -1000000000000 is more than 10000 title frames" "-1000000000000 pointer 1 2"
script_case 4 "'-1000000000001' is not a frame number" "-1000000000001 pointer 1 2"
expect_refused "--hold needs --backend gl" --hold 5
expect_refused "--hold needs --backend gl" --hold 5 --backend headless
expect_refused "--canvas-hashes needs --backend gl" --canvas-hashes out.txt
expect_refused "--canvas-hashes needs a file name" --canvas-hashes ""

# Bad input is quoted short and escaped: a huge or binary token neither
# floods nor garbles the terminal.
expect_short_and_clean() {
    local what=$1 err_bytes
    err_bytes=$(wc -c <"$work/err")
    [ "$err_bytes" -le 400 ] || fail "$what: $err_bytes bytes on stderr"
    LC_ALL=C tr -d '\n' <"$work/err" | LC_ALL=C grep -q '[^[:print:]]' &&
        fail "$what: raw control or non-ASCII bytes on stderr: $(od -c "$work/err" | head -3)"
}
long=$(head -c 100000 /dev/zero | tr '\0' x)
expect_refused "--difficulty must be one of" --difficulty "$long"
expect_short_and_clean "--difficulty of 100000 bytes"
grep -qF "... (100000 bytes)" "$work/err" || fail "the long value's size is not named: $(cat "$work/err")"
expect_refused "unknown argument '--xxxx" "--$long"
expect_short_and_clean "an unknown argument of 100002 bytes"
expect_refused "--seed needs a whole number" --seed $'\e[31m\001\377'
expect_short_and_clean "--seed with control bytes"
grep -qF "'\x1b[31m\x01\xff'" "$work/err" || fail "--seed: control bytes not escaped: $(cat "$work/err")"
head -c 10000000 /dev/zero | tr '\0' 7 >"$work/big.script"
printf 'x pointer 1 2\n' >>"$work/big.script"
expect_refused "big.script:1: '7777" --script "$work/big.script"
expect_short_and_clean "10 MB frame number"
printf '0 pointer 1 2\n\033[2J\001\000\377 key r\n' >"$work/bin.script"
expect_refused "bin.script:2: '\\x1b[2J\\x01\\x00\\xff' is not a frame number" --script "$work/bin.script"
expect_short_and_clean "binary frame number"
printf '0 key \033]0;hi\007\n' >"$work/key.script"
expect_refused "key must be escape, space, enter, left, right, up, down, place-a, place-d, place-w, place-s, p, r, f, f1, h, m, a, comma or capslock, not '\\x1b]0;hi\\x07'" --script "$work/key.script"
expect_short_and_clean "binary key"

# Without a display the real window cannot open: status 1, in the
# simulator's own name.
env -u DISPLAY -u WAYLAND_DISPLAY "$sim" --backend gl --frames 1 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "--backend gl without a display: status $status, expected 1"
grep -q '^kelvorin-sim: ' "$work/err" || fail "--backend gl without a display: $(cat "$work/err")"

# --help names every exit status the simulator uses.
"$sim" --help >"$work/out" 2>"$work/err" || fail "--help failed"
for status in 0 1 2 3; do
    grep -qE "^  $status  [a-z-]" "$work/out" || fail "--help does not explain exit status $status"
done

# A good script with comments and blank lines runs.
printf '# title frame, then play\n-1 key r\n\n  10 pointer 100 200   # move\n20 down right\n' >"$work/ok.script"
"$sim" --script "$work/ok.script" --frames 30 --dump >"$work/out" 2>"$work/err" ||
    fail "a good script was refused: $(cat "$work/err")"
[ -s "$work/err" ] && fail "a good script printed on stderr: $(cat "$work/err")"

finish
