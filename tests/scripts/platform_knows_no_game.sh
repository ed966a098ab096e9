#!/usr/bin/env bash
# The platform knows no game: the game's sizes (its 640 x 480 canvas, its
# 680 x 520 window) and its KELVORIN_ settings and names appear nowhere in
# src/platform, code or comment. The game tells the platform its canvas, its
# window, its names and its settings (platform/config.h).
# label: unit
set -uo pipefail
src=$2
fails=0
found=$(grep -rnwE '640|480|680|520' "$src/src/platform")
if [ -n "$found" ]; then
    echo "FAIL: the game's sizes in the platform (take them from PlatformConfiguration()):"
    echo "$found"
    fails=$((fails + 1))
fi
found=$(grep -rniE 'KELVORIN_|kelvorin' "$src/src/platform")
if [ -n "$found" ]; then
    echo "FAIL: the game's names or settings in the platform (the game configures them):"
    echo "$found"
    fails=$((fails + 1))
fi
[ "$fails" = 0 ] && echo "PASS: src/platform holds none of the game's sizes, names or settings"
exit $((fails > 0))
