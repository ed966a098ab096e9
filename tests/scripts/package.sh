#!/usr/bin/env bash
# Installs the game into a fresh prefix and builds the Debian package, then
# checks what each holds and what a distribution would check: lintian, the
# hardening of the binary, the man page, the AppStream metadata and its
# release history, the scalable icon against the drawn ones. Then the path a
# packager takes: the unit tier's scripts on the tree of the release tarball
# (no checkout there) pass or skip, and a second build from that tarball, in
# another folder, under umask 002 and with GoogleTest out of reach, must give
# the same package byte for byte.
# label: reliability
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset SOURCE_DATE_EPOCH

# Installed tree.
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
p=$tmp/prefix
[ -x "$p/games/kelvorin" ] || fail "games/kelvorin missing"
[ ! -e "$p/bin/kelvorin" ] || fail "the game is also in bin/"
desktop=$p/share/applications/io.kelvorin.kelvorin.desktop
meta=$p/share/metainfo/io.kelvorin.kelvorin.metainfo.xml
man=$p/share/man/man6/kelvorin.6.gz
[ -f "$desktop" ] || fail "desktop entry missing"
[ -f "$meta" ] || fail "metainfo missing"
[ -f "$man" ] || fail "man page missing"
for s in 16 32 48 64 128 256; do
  icon=$p/share/icons/hicolor/${s}x${s}/apps/io.kelvorin.kelvorin.png
  [ -f "$icon" ] || fail "icon ${s}x${s} missing"
  file "$icon" | grep -q "PNG image data, $s x $s" || fail "icon ${s}x${s} has the wrong size"
done
# The scalable icon is the drawn one's shapes: rendered at each size that has
# a row of bricks, it stays close to the PNG (a missing brick or ball is
# about 0.09 away).
svg=$p/share/icons/hicolor/scalable/apps/io.kelvorin.kelvorin.svg
[ -f "$svg" ] || fail "scalable icon missing"
for s in 32 48 64 128 256; do
  rsvg-convert -w $s -h $s "$svg" -o "$tmp/svg.png" || fail "the SVG icon does not render"
  # compare exits 1 when the pictures differ at all, which they do a little.
  d=$({ compare -metric RMSE "$tmp/svg.png" "$p/share/icons/hicolor/${s}x${s}/apps/io.kelvorin.kelvorin.png" \
        null: 2>&1 || true; } | sed -n 's/.*(\(.*\))/\1/p')
  awk -v d="$d" 'BEGIN { exit !(d != "" && d + 0 < 0.07) }' || fail "the SVG icon at $s is $d away from the PNG"
done
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx "Exec=kelvorin" "$desktop" || fail "desktop entry does not start kelvorin from PATH"

# AppStream: no error, warning or pedantic note (infos about tags newer than
# this validator may stay). There is no network here, so URLs are not fetched.
appstreamcli validate --pedantic --no-net "$meta" >"$tmp/as.txt" 2>&1 || { cat "$tmp/as.txt"; fail "metainfo does not validate"; }
if grep -E '^[EWP]:' "$tmp/as.txt"; then fail "metainfo has errors, warnings or pedantic notes"; fi
homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$meta")
[ -n "$homepage" ] || fail "metainfo has no homepage"
shots=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$meta")
[ -n "$shots" ] || fail "metainfo has no screenshots"
for url in $shots; do
  case $url in "$homepage"/docs/*.png) ;; *) fail "screenshot $url is not a picture in docs/ of $homepage" ;; esac
  f=$src/${url#"$homepage"/}
  file "$f" | grep -q "PNG image data" || fail "screenshot $url has no picture $f"
done
grep -q '<developer' "$meta" || fail "metainfo has no developer"
# The licence named is what the executable holds: the font's licences too
# when the font is built in (its name table names its holders).
license=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$meta")
if grep -qa "Tavmjong Bah" "$p/games/kelvorin"; then
  [ "$license" = "MIT AND Bitstream-Vera AND LicenseRef-Arev AND LicenseRef-public-domain" ] ||
    fail "the executable holds the font but the metainfo says $license"
else
  [ "$license" = MIT ] || fail "the executable holds no font but the metainfo says $license"
fi
grep -q '<content_attribute id="violence-cartoon">none</content_attribute>' "$meta" ||
  fail "content rating not filled in"

# The man page renders without warnings and covers the command line.
# groff's tables warn at some widths only: a terminal's, lintian's and a
# narrow one; no line may run past the width either.
for width in 120 60 80; do
  MANWIDTH=$width man --warnings -E UTF-8 -l "$man" >"$tmp/man.txt" 2>"$tmp/man.err" || fail "man failed"
  [ ! -s "$tmp/man.err" ] || { cat "$tmp/man.err"; fail "man page has warnings at width $width"; }
  if awk -v w=$width 'length > w' "$tmp/man.txt" | grep .; then fail "man page lines wider than $width"; fi
done
# The options are the ones the game's --help lists (options_docs.sh checks the source in full).
options=$("$build/kelvorin" --help | sed -n 's/^  \(--[a-z][a-z0-9-]*\).*/\1/p')
[ -n "$options" ] || fail "kelvorin --help lists no options"
for want in $options "EXIT STATUS" FILES DIFFICULTIES "quab mode" Escape; do
  grep -q -- "$want" "$tmp/man.txt" || fail "man page lacks $want"
done

# Package.
(cd "$build" && cpack -G DEB -B "$tmp/pkg" >/dev/null) || fail "cpack failed"
deb=$(ls "$tmp"/pkg/*.deb | head -n 1)
[ -f "$deb" ] || fail "no .deb produced"
dpkg-deb -x "$deb" "$tmp/root"
r=$tmp/root
bin=$r/usr/games/kelvorin
[ -x "$bin" ] || fail "package lacks /usr/games/kelvorin"
for f in share/applications/io.kelvorin.kelvorin.desktop share/man/man6/kelvorin.6.gz \
         share/icons/hicolor/256x256/apps/io.kelvorin.kelvorin.png \
         share/doc/kelvorin/copyright share/doc/kelvorin/changelog.gz; do
  [ -f "$r/usr/$f" ] || fail "package lacks /usr/$f"
done
cmp -s "$r/usr/share/doc/kelvorin/copyright" "$src/debian/copyright" || fail "the copyright file is not debian/copyright"
# The README shows pictures the package does not hold; players have the man page.
[ ! -e "$r/usr/share/doc/kelvorin/README.md" ] || fail "the package ships the contributors' README"
if dpkg-deb -c "$deb" | grep '^d' | grep -v '^drwxr-xr-x '; then fail "directories other than 0755"; fi
deps=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $deps"
for lib in libgl1 libopengl0 libsdl2 libpng16 libfreetype libc6; do
  echo "$deps" | grep -q "$lib" || fail "Depends lacks $lib"
done
# Each once; the font's package when the font is read from it.
if echo "$deps" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | uniq -d | grep -v fonts-dejavu-core; then
  fail "Depends names a package twice: $deps"
fi
if [ -n "$(sed -n 's/^KELVORIN_SYSTEM_FONT:[A-Z]*=//p' "$build/CMakeCache.txt")" ]; then
  echo "$deps" | grep -q 'fonts-dejavu-core (>= 2.37)' || fail "the font is read from fonts-dejavu-core but Depends lacks it"
fi
# Without a libdecor plugin a Wayland compositor that leaves frames to the program shows none.
dpkg-deb -f "$deb" Recommends | grep -q 'libdecor-0-plugin-1-cairo' || fail "Recommends lacks a libdecor plugin"
[ "$(dpkg-deb -f "$deb" Package)" = kelvorin ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] || fail "package and metainfo name different homepages"

# Archive times come from the last commit when SOURCE_DATE_EPOCH is unset.
if epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null); then
  want=$(TZ=UTC date -d "@$epoch" '+%F %T')
  dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time -f - >"$tmp/list.txt"
  if grep -v -F "$want" "$tmp/list.txt"; then fail "files not dated $want (last commit)"; fi
fi

# Hardened: position-independent, read-only relocations bound at start.
readelf -h "$bin" | grep -q 'Type:.*DYN' || fail "not a position-independent executable"
readelf -lW "$bin" | grep -q GNU_RELRO || fail "no read-only relocations"
readelf -dW "$bin" | grep -q 'FLAGS.*NOW' || fail "symbols not bound at start"

# One release history: the changelog, the metainfo and the window title agree.
gzip -dc "$r/usr/share/doc/kelvorin/changelog.gz" >"$tmp/changelog"
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$version" ] ||
  fail "changelog's newest entry is not $version"
day=$(date -u -d "$(dpkg-parsechangelog -l "$tmp/changelog" -S Date)" +%F)
grep -q "<release version=\"$version\" date=\"$day\"" "$meta" ||
  fail "metainfo does not date $version $day like the changelog"
n=$(date -u -d "$day" +%-d)
case $n in 1|21|31) th=st ;; 2|22) th=nd ;; 3|23) th=rd ;; *) th=th ;; esac
title_date=$(date -u -d "$day" "+%b, $n$th, %Y")
grep -qF "set(KELVORIN_RELEASE_DATE \"$title_date\")" "$src/CMakeLists.txt" ||
  fail "the window title does not carry the release date $title_date"

# lintian: no error or warning, and none of the hardening notes.
lintian --display-info "$deb" >"$tmp/lintian.txt" 2>&1 || true
cat "$tmp/lintian.txt"
if grep -E '^[EW]: |^I: .*hardening-' "$tmp/lintian.txt"; then fail "lintian rejects the package"; fi

# The packager's path: the release tarball of the commit, unpacked where no
# git checkout is. The unit tier's scripts run on its tree (with this
# build's programs) and pass or skip, saying why: none may need the checkout
# unseen.
[ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$src" && pwd -P)" ] ||
  { echo "skipped: $src is not a git checkout, so no release tarball"; exit 77; }
tarball=$("$src/scripts/release" tarball --out "$tmp/dist" HEAD) || fail "scripts/release tarball failed"
# Unpacked in the build folder and built as this build sits in the checkout,
# so that a compiler cache rewriting paths under its base folder names the
# sources the same way in both builds (the debug line tables make the build id).
unpacked=$(mktemp -d -p "$build" tarball.XXXXXX)
trap 'rm -rf "$tmp" "$unpacked"' EXIT
tar -xf "$tarball" -C "$unpacked"
tree=$(echo "$unpacked"/kelvorin-*)
[ "$(git -C "$tree" rev-parse --show-toplevel 2>/dev/null)" = "$tree" ] && fail "the unpacked tarball is a checkout"
for t in "$tree"/tests/scripts/*.sh; do
  grep -qx '# label: unit' "$t" || continue
  st=0
  bash "$t" "$build" "$tree" >"$tmp/unit.out" 2>&1 || st=$?
  case $st in
    0) ;;
    77) echo "from the tarball, $(basename "$t") skips: $(tail -n 1 "$tmp/unit.out")" ;;
    *) cat "$tmp/unit.out"; fail "$(basename "$t") fails on the release tarball's tree (status $st)" ;;
  esac
done

# Second build, from the tarball: another folder, GoogleTest made
# unfindable, only what the package holds is built.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
case $build in "$src"/*) b2=$tree/${build#"$src"/} ;; *) b2=$tmp/build2 ;; esac
umask 002
cmake -S "$tree" -B "$b2" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DKELVORIN_BENCH=OFF \
  -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" \
  -DCMAKE_C_COMPILER="$(cache CMAKE_C_COMPILER)" -DKELVORIN_SANITIZE="$(cache KELVORIN_SANITIZE)" \
  -DKELVORIN_HARDEN="$(cache KELVORIN_HARDEN)" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(cache CMAKE_CXX_COMPILER_LAUNCHER)" \
  -DCMAKE_C_COMPILER_LAUNCHER="$(cache CMAKE_C_COMPILER_LAUNCHER)" \
  >"$tmp/configure.txt" || fail "configure without GoogleTest failed"
grep -q "GoogleTest not found" "$tmp/configure.txt" || fail "configure without GoogleTest did not say so"
cmake --build "$b2" -j"$(nproc)" --target kelvorin kelvorin_docs >/dev/null || fail "build without GoogleTest failed"
(cd "$b2" && cpack -G DEB -B "$tmp/pkg2" >/dev/null) || fail "second cpack failed"
deb2=$(ls "$tmp"/pkg2/*.deb | head -n 1)
if ! cmp "$deb" "$deb2"; then
  dpkg-deb -x "$deb2" "$tmp/root2"
  diff -r "$r" "$tmp/root2" >&2 || true
  fail "two builds of one commit give different packages"
fi
echo "package ok: $(basename "$deb"), reproduced byte for byte"
