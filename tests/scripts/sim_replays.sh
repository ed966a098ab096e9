#!/usr/bin/env bash
# Recorded games replay exactly: each tests/replays/NAME.script, run with the
# arguments on its "# args:" line, dumps the state stored in NAME.json.
# After an intended change to the game: scripts/refresh-replays.
# label: unit
set -uo pipefail
build=$1 src=$2
sim=$build/kelvorin-sim
. "$src/tests/support/replay_args.sh"
failures=0 count=0
for script in "$src"/tests/replays/*.script; do
    name=$(basename "$script" .script)
    expected=${script%.script}.json
    if ! replay_args args "$script" || [ ! -f "$expected" ]; then
        echo "FAIL: $name: no '# args:' line or no $name.json"
        failures=$((failures + 1))
        continue
    fi
    count=$((count + 1))
    if ! "$sim" "${args[@]}" --script "$script" --dump | diff -u "$expected" - >"/tmp/replay-$$-$name.diff"; then
        echo "FAIL: $name replays differently (scripts/refresh-replays after an intended change):"
        head -30 "/tmp/replay-$$-$name.diff"
        failures=$((failures + 1))
    fi
    rm -f "/tmp/replay-$$-$name.diff"
done
[ "$count" -gt 0 ] || { echo "FAIL: no replays found"; exit 1; }
[ "$failures" = 0 ] && echo "PASS ($count replays)"
exit $((failures > 0))
