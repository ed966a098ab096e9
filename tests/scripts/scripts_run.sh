#!/usr/bin/env bash
# A new player's first commands work as the README writes them: every file in
# scripts/ can be run by its name from a fresh clone (a merge once dropped the
# execute bit of scripts/play, and "scripts/play" failed with status 126), and
# each command of the README's Quick start starts. In a release tarball, which
# has no history to clone, the unpacked files are checked instead.
# label: unit
set -uo pipefail
src=$(cd "$2" && pwd -P)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tree=$src
# Only the top of a checkout is cloned: an unpacked tarball may sit inside
# another checkout (the package test unpacks one in the build folder).
if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
  # Clone what is committed: the working tree's own modes may differ.
  git clone -q --no-hardlinks "$src" "$tmp/clone" || fail "cannot clone $src"
  tree=$tmp/clone
fi

n=0
for f in "$tree"/scripts/*; do
  [ -f "$f" ] || continue
  n=$((n + 1))
  [ -x "$f" ] || fail "scripts/${f##*/} is not executable (git update-index --chmod=+x scripts/${f##*/})"
  head -c 2 "$f" | grep -q '^#!' || fail "scripts/${f##*/} has no #! line"
done
[ "$n" -gt 5 ] || fail "only $n files in scripts/"

# The Quick start block: each command must name an executable of the tree.
cmds=$(awk '/^## Quick start/{q=1} q&&/^```sh/{b=1;next} b&&/^```/{exit} b{print $1}' "$tree/README.md")
[ -n "$cmds" ] || fail "README has no Quick start commands"
for c in $cmds; do
  [ -x "$tree/$c" ] || fail "README's Quick start runs $c, which is not executable"
done

# scripts/play, run as written without a display, says why and stops with 1
# before building anything (not 126, not a shell error).
st=0
(cd "$tree" && env -u DISPLAY -u WAYLAND_DISPLAY KELVORIN_NO_DEPS=1 scripts/play) >"$tmp/out" 2>"$tmp/err" || st=$?
[ "$st" = 1 ] || { cat "$tmp/err"; fail "scripts/play without a display: status $st, not 1"; }
grep -q "graphical session" "$tmp/err" || { cat "$tmp/err"; fail "scripts/play does not say it needs a graphical session"; }
[ ! -e "$tree/build-release" ] || fail "scripts/play built without a display"
echo "PASS ($n scripts)"
