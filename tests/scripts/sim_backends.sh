#!/usr/bin/env bash
# The OpenGL backend in a real window plays exactly the game the headless
# backend plays at every canvas resolution, and reports its frame rate.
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
# Finer canvases cost the software renderer k*k times the fill: fewer frames.
for run in 1:400 2:120 3:60; do
    k=${run%:*} frames=${run#*:}
    args=(--seed 3 --difficulty Hard --autopilot --frames "$frames" --dump)
    "$sim" "${args[@]}" >"$work/headless" || { echo "FAIL: headless run: status $?"; exit 1; }
    "$sim" "${args[@]}" --backend gl --canvas-scale "$k" >"$work/gl" 2>"$work/gl.err" || {
        echo "FAIL: gl run at canvas scale $k: status $?: $(cat "$work/gl.err")"
        exit 1
    }
    perf=$(tail -1 "$work/gl")
    [[ $perf =~ ^\{\"backend\":\"gl\",\"frames\":$frames,\"fps\":[0-9.]+,\"median_ms\":[0-9.]+,\"worst_ms\":[0-9.]+,\"startup_ms\":[0-9.]+,\"title_frames\":[0-9]+,\"title_median_ms\":[0-9.]+\}$ ]] ||
        { echo "FAIL: no frame rate line at canvas scale $k: $perf"; exit 1; }
    head -n -1 "$work/gl" | diff -u "$work/headless" - >"$work/diff" ||
        { echo "FAIL: the gl backend at canvas scale $k played another game:"; head -20 "$work/diff"; exit 1; }
    echo "canvas scale $k: $perf"
done
echo PASS
