#!/usr/bin/env bash
# The generator reproduces the committed pictures: every PNG under media/,
# the finer sets included, comes out of tools/make_media byte for byte, and
# it writes nothing that is not committed. About half a minute of work, so
# it runs with the long tests.
# label: reliability
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
[ -x "$build/make_media" ] || { echo "FAIL: $build/make_media is not built"; exit 1; }

"$build/make_media" "$work/media" >"$work/out" 2>&1 || { cat "$work/out"; fail "make_media: status $?"; finish; }
pngs() { (cd "$1" && find . -type f -name '*.png' | sort); }
pngs "$src/media" >"$work/committed"
pngs "$work/media" >"$work/made"
[ -s "$work/committed" ] || fail "no committed pictures found"
diff "$work/committed" "$work/made" >"$work/lists" ||
    fail "the generator writes other files than are committed ('<' committed only, '>' made only):
$(cat "$work/lists")"
while read -r f; do
    [ -f "$work/media/$f" ] || continue
    cmp -s "$src/media/$f" "$work/media/$f" || fail "${f#./} differs from the generator's output"
done <"$work/committed"
finish
