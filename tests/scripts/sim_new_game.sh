#!/usr/bin/env bash
# The state the title screen hands to the first frame (--frames 0), for each
# difficulty clicked on the menu: a fresh game with that row's settings, the
# ropes built, the first level laid out and the first ball served from the
# lower left corner.
# label: unit
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"

# field FILE NAME: the value of a top-level scalar of a dump.
field() { sed -n "s/^\"$2\":\([^,]*\),\{0,1\}\$/\1/p" "$1"; }
expect() {
    local file=$1 name=$2 want=$3 got
    got=$(field "$file" "$name")
    [ "$got" = "$want" ] || fail "$file: $name is '$got', expected '$want'"
}
# records FILE LIST: the records of one list of a dump, one per line.
records() {
    awk -v l="\"$2\":[" '$0 == l {on = 1; next} on && /^\{/ {sub(/\]?,?$/, ""); print; next} on {exit}' "$1"
}

# difficulty energy_rate (as %.9g) ball_speed level
while read -r name rate speed level; do
    name=${name//_/ }
    f=$work/${name// /-}.json
    "$sim" --difficulty "$name" --frames 0 --dump >"$f" || { fail "$name: status $?"; continue; }
    expect "$f" energy_rate "$rate"
    expect "$f" gravity_target "$rate"
    expect "$f" ball_speed "$speed"
    expect "$f" level "$level"
    expect "$f" start_level "$level"
    for pair in lifes:5 score:0 next_life_score:100000 paddle_scale:1 paddle_size_timer:0 \
                field_top:44 field_speed:0 opening_left:640 opening_right:0 opening_grow:0 \
                magnet:0 brake:0 left_rope_charge:0 right_rope_charge:0 back_scroll_prev:-500 \
                active_balls:1 particles:0 exit_requests:0; do
        expect "$f" "${pair%%:*}" "${pair#*:}"
    done
    # One ball at the serve point, leaving upward at 5 - ball_speed, dx in [1.5, 2.5).
    records "$f" balls >"$work/balls"
    [ "$(wc -l <"$work/balls")" = 1 ] || fail "$name: $(wc -l <"$work/balls") balls, expected 1"
    grep -q "^{\"x\":17,\"y\":407,.*\"dy\":$((5 - speed))," "$work/balls" ||
        fail "$name: first ball not served from (17, 407) with dy $((5 - speed)): $(cat "$work/balls")"
    dx=$(sed -n 's/.*"dx":\([^,]*\),.*/\1/p' "$work/balls")
    awk -v d="$dx" 'BEGIN {exit !(d >= 1.5 && d < 2.5)}' || fail "$name: serve dx $dx outside [1.5, 2.5)"
    # Two ropes of 27 nodes, each chained from its paddle node to its wall node.
    records "$f" springs >"$work/springs"
    [ "$(wc -l <"$work/springs")" = 54 ] || fail "$name: $(wc -l <"$work/springs") rope nodes, expected 54"
    for n in 0 27; do
        node=$(sed -n "$((n + 1))p" "$work/springs")
        [[ $node == *'"typ":0,'*'"anchor":null,"child":'$((n + 1))'}' ]] || fail "$name: paddle node $n: $node"
    done
    for n in 26:20 53:620; do
        node=$(sed -n "$((${n%%:*} + 1))p" "$work/springs")
        [[ $node == '{"x":'${n#*:}',"y":350,'*'"typ":2,'*'"anchor":'$((${n%%:*} - 1))',"child":null}' ]] ||
            fail "$name: wall node ${n%%:*}: $node"
    done
    records "$f" tiles >"$work/tiles-$level"
    [ -s "$work/tiles-$level" ] || fail "$name: level $level laid out no tiles"
done <<'TABLE'
Easy 0.0500000007 10 1
Medium 0.100000001 12 1
quab_mode 0.00100000005 7 10
Hard 0.200000003 14 1
Expert 0.300000012 20 1
TABLE

# The layouts of levels 1 and 10 differ, and --level lays out a level the way
# a new game does: Medium at level 10 has quab mode's tiles.
cmp -s "$work/tiles-1" "$work/tiles-10" && fail "levels 1 and 10 have the same tiles"
"$sim" --difficulty Medium --level 10 --frames 0 --dump >"$work/m10.json"
expect "$work/m10.json" level 10
expect "$work/m10.json" start_level 10
expect "$work/m10.json" ball_speed 12
records "$work/m10.json" tiles >"$work/tiles-m10"
cmp -s "$work/tiles-10" "$work/tiles-m10" || fail "--level 10 did not lay out level 10 as a new game does"

finish
