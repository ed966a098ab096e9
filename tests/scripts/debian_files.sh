#!/usr/bin/env bash
# The source package's files: debian/copyright covers every tracked file and
# names the holder of every copyright notice found inside one (checked by a
# parser that first must refuse a table of broken copyright files), and the
# control files agree with the build: version, placeholders for the project's
# home, the fields a sponsor checks, and a reason for every lintian override.
# Without a git checkout (a source package being built) it is skipped.
# label: unit
set -euo pipefail
src=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$src" && pwd -P)" ] || { echo "skipped: $src is not a git checkout"; exit 77; }
check=$src/tests/support/check_copyright.py
d=$src/debian

# The parser refuses what it must. Each case: a broken copyright file and the
# line it must print.
git -C "$src" ls-files >"$tmp/files"
cp "$d/copyright" "$tmp/good"
python3 - "$tmp" <<'PY'
import sys
tmp = sys.argv[1]
s = open(tmp + "/good").read()
a = s.index("Files: media/font.ttf")
b = s.index("\nLicense: Expat\n", a)
open(tmp + "/no-font", "w").write(s[:a] + s[b + 1:])
open(tmp + "/only-media", "w").write(s.replace("Files: *\n", "Files: media/*\n", 1))
a = s.index("License: Arev\n")
b = s.index("\nLicense: public-domain", a)
open(tmp + "/no-arev-text", "w").write(s[:a] + s[b + 1:])
open(tmp + "/no-holder", "w").write(s.replace("           2006 Tavmjong Bah\n", ""))
open(tmp + "/dead-pattern", "w").write(s.replace("Files: media/FONT-LICENSE.txt\n",
                                                 "Files: media/FONT-LICENSE.txt\n       media/gone.ttf\n"))
a = s.index("License: GPL-2+\n")
b = s.index("\nLicense: public-domain", a)
open(tmp + "/no-gpl-text", "w").write(s[:a] + s[b + 1:])
PY
while IFS='|' read -r case want; do
  if python3 "$check" "$tmp/$case" "$src" <"$tmp/files" >"$tmp/out"; then
    fail "the checker accepts $case"
  fi
  grep -qF "$want" "$tmp/out" || { cat "$tmp/out"; fail "$case: no line '$want'"; }
done <<'CASES'
no-font|media/font.ttf: holds a notice by Tavmjong Bah
only-media|src/main.cpp: no Files paragraph covers it
no-arev-text|licence Arev has no text
no-holder|media/font.ttf: holds a notice by Tavmjong Bah
dead-pattern|covers no file
no-gpl-text|licence GPL-2+ has no text
CASES

# The real file, against every tracked file.
python3 "$check" "$d/copyright" "$src" <"$tmp/files" || fail "debian/copyright does not cover the tree"
echo "debian/copyright covers $(wc -l <"$tmp/files") files"

# One version: the changelog's upstream part is the project's.
version=$(sed -n 's/^project(kelvorin VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ "$(dpkg-parsechangelog -l "$d/changelog" -S Source)" = kelvorin ] || fail "changelog names another source"
dv=$(dpkg-parsechangelog -l "$d/changelog" -S Version)
[ "${dv%-*}" = "$version" ] || fail "debian/changelog is at $dv, the project at $version"

# The fields a sponsor checks.
field() { sed -n "s/^$1: *//p" "$d/control" | head -n 1; }
[ "$(field Standards-Version)" = 4.6.2 ] || fail "Standards-Version is not 4.6.2"
[ "$(field Rules-Requires-Root)" = no ] || fail "Rules-Requires-Root is not no"
grep -q 'debhelper-compat (= 13)' "$d/control" || fail "not debhelper-compat 13"
[ "$(cat "$d/source/format")" = "3.0 (quilt)" ] || fail "source format is not 3.0 (quilt)"
[ -x "$d/rules" ] || fail "debian/rules is not executable"
grep -q 'dh \$@ --buildsystem=cmake' "$d/rules" || fail "debian/rules does not use dh with cmake"
# Every library the build looks for is a build dependency.
for dep in cmake libsdl2-dev libgl-dev libopengl-dev libpng-dev zlib1g-dev libfreetype-dev libx11-dev fonts-dejavu-core \
           libwayland-dev libwayland-bin wayland-protocols libxss-dev; do
  grep -q "^ *$dep\b\|Build-Depends:.*\b$dep\b" "$d/control" || fail "Build-Depends lacks $dep"
done
# What the tests in debian/rules run under, declared for them alone.
for dep in xvfb xauth libgl1-mesa-dri libgtest-dev python3; do
  grep -q "^ *$dep <!nocheck>," "$d/control" || fail "Build-Depends lacks $dep <!nocheck>"
done
grep -q '^Recommends:.*libdecor-0-plugin-1-cairo' "$d/control" || fail "the package does not recommend a libdecor plugin"
# The font the build reads is the one the package depends on.
font=$(sed -n 's/^DEJAVU := //p' "$d/rules")
[ "$font" = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || fail "debian/rules reads the font from '$font'"
sed -n '/^Package: kelvorin$/,$p' "$d/control" | grep -q 'fonts-dejavu-core (>= 2.37)' ||
  fail "the package does not depend on fonts-dejavu-core 2.37"

# The project's home is one placeholder: every host and address in debian/
# uses the one the build sets.
home=$(sed -n 's/^set(KELVORIN_HOME "\(.*\)")$/\1/p' "$src/cmake/install.cmake")
[ -n "$home" ] || fail "cmake/install.cmake sets no KELVORIN_HOME"
[ "$(field Homepage)" = "https://$home" ] || fail "Homepage is not https://$home"
grep -q "^Maintainer: .*<dev@$home>$" "$d/control" || fail "Maintainer is not at $home"
grep -rhoE '(https?://|@)[A-Za-z0-9.-]+\.(invalid|example|test)\b' "$d" | sed 's|^https\?://||; s|^@||' |
  sort -u >"$tmp/hosts"
[ "$(cat "$tmp/hosts")" = "$home" ] || fail "debian/ names other placeholder hosts: $(tr '\n' ' ' <"$tmp/hosts")"

# Every lintian override says why, in a comment just above it.
for f in "$d"/*.lintian-overrides "$d"/source/lintian-overrides; do
  [ -f "$f" ] || continue
  awk -v f="${f#"$src"/}" '
    /^#/ { why = 1; next }
    /^[[:space:]]*$/ { why = 0; next }
    { if (!why) { print f ": no reason above: " $0; bad = 1 } }
    END { exit bad }' "$f" || fail "a lintian override without its reason"
done
echo "debian/ files ok"
