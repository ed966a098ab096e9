#!/usr/bin/env bash
# The headless path needs no display: the simulator, the sound report and the
# unit tier's test binary load no SDL, OpenGL, X11 or Wayland library (nor
# EGL, GLX or xcb, which come with them), so they run where there is no
# display stack. The game itself loads them, which shows the pattern finds them.
# label: unit
set -uo pipefail
build=$1
display='lib(SDL2|GL|OpenGL|EGL|GLX|GLdispatch|GLU|X11|X[a-z]+|xcb[a-z-]*|wayland-[a-z]+)(-[0-9.]+)?\.so[.0-9]*'
loaded() { ldd "$build/$1" | grep -oE "^[[:space:]]*$display" | sed 's/^[[:space:]]*//' | sort -u | paste -sd ' '; }
fails=0
for exe in kelvorin-sim kelvorin-sound-report kelvorin_tests; do
    if [ ! -x "$build/$exe" ]; then
        echo "FAIL: $build/$exe is missing"
        fails=$((fails + 1))
        continue
    fi
    found=$(loaded "$exe")
    if [ -n "$found" ]; then
        echo "FAIL: $exe loads display libraries: $found"
        fails=$((fails + 1))
    fi
done
if [ -x "$build/kelvorin" ]; then
    found=$(loaded kelvorin)
    for lib in libSDL2 libOpenGL; do
        [[ " $found" == *" $lib"* ]] || {
            echo "FAIL: the game should load $lib, yet the pattern finds only: $found"
            fails=$((fails + 1))
        }
    done
fi
[ "$fails" = 0 ] && echo "PASS: the simulator and the unit tests link no display library"
exit $((fails > 0))
