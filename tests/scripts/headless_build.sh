#!/usr/bin/env bash
# The headless parts build where no display library is installed: with
# -DKELVORIN_DESKTOP=OFF the build looks for none of SDL2, OpenGL, X11 and
# Wayland's client library (each made unfindable here), yet still makes the
# simulator, the sound report and the unit tests, and nothing that shows a window.
# label: unit
set -uo pipefail
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
if ! cmake -S "$src" -B "$work/b" -DKELVORIN_DESKTOP=OFF -DKELVORIN_TESTS=ON -DKELVORIN_BENCH=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON >"$work/out" 2>&1; then
    fail "the headless build does not configure without SDL2, OpenGL and X11:"
    tail -20 "$work/out"
else
    grep -q '^WaylandClient_FOUND' "$work/b/CMakeCache.txt" && fail "the headless build looked for wayland-client"
    targets=$(cmake --build "$work/b" --target help 2>/dev/null)
    for t in kelvorin-sim kelvorin-sound-report kelvorin_tests; do
        grep -q "^\.\.\. $t\$" <<<"$targets" || fail "the headless build does not make $t"
    done
    for t in kelvorin kelvorin-sim-gl kelvorin_tests_window kelvorin_platform_desktop kelvorin_platform_sdl; do
        grep -q "^\.\.\. $t\$" <<<"$targets" && fail "the headless build makes $t, which shows a window"
    done
fi
[ "$fails" = 0 ] && echo "PASS: the headless parts configure without any display library"
exit $((fails > 0))
