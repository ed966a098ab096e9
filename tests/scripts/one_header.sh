#!/usr/bin/env bash
# In the game's rooms every source has its own header, which it includes
# first. A record's methods may go on in a file named after it (ball.h for
# ball_collide.cpp) and the sound recipes fill the catalogue's rows; the
# platform's public headers are its interface by theme, so it is not read here.
# label: unit
set -uo pipefail
src=$2
cd "$src/src" || exit 1
# source: the header it belongs to, where that is not its own
declare -A part_of=([balls/ball_collide.cpp]=balls/ball.h [playfield/tile_draw.cpp]=playfield/tile.h
                    [sound/recipes.cpp]=sound/catalogue.h)
fails=0
for f in */*.cpp; do
    case $f in platform/*) continue ;; esac
    own=${part_of[$f]:-${f%.cpp}.h}
    if [ ! -f "$own" ]; then
        echo "FAIL: $f has no header $own"
        fails=$((fails + 1))
    elif [ "$(grep -m1 '^#include' "$f")" != "#include \"$own\"" ]; then
        echo "FAIL: $f does not include $own first"
        fails=$((fails + 1))
    fi
done
[ "$fails" = 0 ] && echo "PASS: every source of the game's rooms has its header, included first"
exit $((fails > 0))
