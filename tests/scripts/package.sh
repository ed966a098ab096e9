#!/usr/bin/env bash
# Installs the game into a fresh prefix and builds the Debian package, then
# checks what each holds: binary, desktop entry, icons, AppStream metadata,
# and the package's library dependencies.
# label: unit
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
p=$tmp/prefix
[ -x "$p/bin/kelvorin" ] || fail "bin/kelvorin missing"
desktop=$p/share/applications/io.kelvorin.Kelvorin.desktop
meta=$p/share/metainfo/io.kelvorin.Kelvorin.metainfo.xml
[ -f "$desktop" ] || fail "desktop entry missing"
[ -f "$meta" ] || fail "metainfo missing"
for s in 16 32 48 64 128 256; do
  icon=$p/share/icons/hicolor/${s}x${s}/apps/io.kelvorin.Kelvorin.png
  [ -f "$icon" ] || fail "icon ${s}x${s} missing"
  file "$icon" | grep -q "PNG image data, $s x $s" || fail "icon ${s}x${s} has the wrong size"
done
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$meta" || fail "metainfo does not validate"
grep -q '<release version="[0-9]' "$meta" || fail "metainfo has no version"

(cd "$build" && cpack -G DEB -B "$tmp/pkg" >/dev/null) || fail "cpack failed"
deb=$(ls "$tmp"/pkg/*.deb | head -n 1)
[ -f "$deb" ] || fail "no .deb produced"
dpkg-deb -x "$deb" "$tmp/root"
[ -x "$tmp/root/usr/bin/kelvorin" ] || fail "package lacks /usr/bin/kelvorin"
[ -f "$tmp/root/usr/share/applications/io.kelvorin.Kelvorin.desktop" ] || fail "package lacks the desktop entry"
[ -f "$tmp/root/usr/share/icons/hicolor/256x256/apps/io.kelvorin.Kelvorin.png" ] || fail "package lacks icons"
deps=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $deps"
for lib in libsdl2 libpng16 libfreetype libc6; do
  echo "$deps" | grep -q "$lib" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Package)" = kelvorin ] || fail "wrong package name"
echo "package ok: $(basename "$deb")"
