#!/usr/bin/env bash
# The OpenGL backend in a real window plays exactly the game the headless
# backend plays, and reports its frame rate.
# label: window
set -uo pipefail
build=$1 src=$2
if [ -z "${SIM_DISPLAY_INSIDE:-}" ]; then
    export SIM_DISPLAY_INSIDE=1
    exec "$src/tests/support/with_xvfb.sh" bash "$0" "$@"
fi
sim=$build/kelvorin-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--seed 3 --difficulty Hard --autopilot --frames 400 --dump)
"$sim" "${args[@]}" >"$work/headless" || { echo "FAIL: headless run: status $?"; exit 1; }
"$sim" "${args[@]}" --backend gl >"$work/gl" 2>"$work/gl.err" || {
    echo "FAIL: gl run: status $?: $(cat "$work/gl.err")"
    exit 1
}
perf=$(tail -1 "$work/gl")
[[ $perf =~ ^\{\"backend\":\"gl\",\"frames\":400,\"fps\":[0-9.]+,\"median_ms\":[0-9.]+,\"worst_ms\":[0-9.]+,\"startup_ms\":[0-9.]+\}$ ]] ||
    { echo "FAIL: no frame rate line: $perf"; exit 1; }
head -n -1 "$work/gl" | diff -u "$work/headless" - >"$work/diff" ||
    { echo "FAIL: the gl backend played another game:"; head -20 "$work/diff"; exit 1; }
echo "$perf"
echo PASS
