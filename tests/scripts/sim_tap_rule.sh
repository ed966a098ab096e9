#!/usr/bin/env bash
# The title menu's tap rule: a press and release that no frame saw held picks
# an item only when both happened over that item within a short time. The
# game is started as Easy in the title's last frame; a script pick of Hard
# before it shows as Hard's ball speed (14) instead of Easy's (10).
# label: unit
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"

field() { sed -n "s/^\"$2\":\([^,]*\),\{0,1\}\$/\1/p" "$1"; }

# case name, expected ball speed, script lines (| separated); Hard is at (350, 295).
while IFS=';' read -r name want script; do
    f=$work/${name// /-}
    tr '|' '\n' <<<"$script" >"$f.script"
    "$sim" --difficulty Easy --frames 0 --script "$f.script" --dump >"$f.json" || {
        fail "$name: status $?"
        continue
    }
    got=$(field "$f.json" ball_speed)
    [ "$got" = "$want" ] || fail "$name: ball speed $got, expected $want"
done <<'TABLE'
tap on Hard;14;-30 pointer 350 295|-30 tap left
quick press and release on Hard between two frames;14;-30 pointer 350 295|-30 down left|-30 up left
19-frame press away from the menu, released on Hard;10;-40 pointer 100 100|-40 down left|-21 pointer 350 295|-21 up left
3-frame press away from the menu, released on Hard;10;-40 pointer 100 100|-40 down left|-37 pointer 350 295|-37 up left
tap begun on Hard, ended on Easy;10;-40 pointer 350 295|-40 down left|-40 pointer 200 295|-40 up left
held and slid onto Hard (the design's pick);14;-40 pointer 100 100|-40 down left|-21 pointer 350 295|-19 up left
TABLE

finish
