#!/usr/bin/env bash
# scripts/deps on machines it cannot or need not install on: without apt and
# dpkg it names what is needed in one line and lets the caller go on; with
# KELVORIN_NO_DEPS=1 it does nothing, not even ask dpkg; with everything
# installed it is silent; when packages are missing and it may not install,
# it names them and fails.
# label: unit
set -euo pipefail
src=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A PATH with the basic tools and, per case, stand-ins for dpkg-query, apt-get and sudo.
base=$tmp/base
mkdir "$base"
for c in grep id printf cat; do ln -s "$(command -v $c)" "$base/$c"; done
stub() { # dir name body
  mkdir -p "$1"
  printf '#!/bin/bash\n%s\n' "$3" >"$1/$2"
  chmod +x "$1/$2"
}
run() { # dir what -> status; output in $tmp/out, $tmp/err
  local st=0
  env -i PATH="$1:$base" HOME="$tmp" ${3:+KELVORIN_NO_DEPS=$3} /bin/bash "$src/scripts/deps" "$2" \
    >"$tmp/out" 2>"$tmp/err" || st=$?
  echo "$st"
}

# No apt, no dpkg: one line naming Debian and upstream names, then success.
for what in build test; do
  [ "$(run "$tmp/none" $what)" = 0 ] || fail "$what: fails without apt"
  [ "$(wc -l <"$tmp/err")" = 1 ] || { cat "$tmp/err"; fail "$what: not one line"; }
  for name in libsdl2-dev SDL2 libfreetype-dev FreeType libpng-dev libpng; do
    grep -qF "$name" "$tmp/err" || fail "$what: the line lacks $name"
  done
done
grep -qF libgtest-dev "$tmp/err" && grep -qF GoogleTest "$tmp/err" || fail "test: the line lacks GoogleTest"

# dpkg says everything is there: silent, and apt is never called.
stub "$tmp/all" dpkg-query 'printf "install ok installed"'
stub "$tmp/all" apt-get 'echo apt-get called >&2; exit 9'
[ "$(run "$tmp/all" test)" = 0 ] || fail "fails with everything installed"
[ ! -s "$tmp/out" ] && [ ! -s "$tmp/err" ] || fail "talks with everything installed"

# KELVORIN_NO_DEPS=1: dpkg is not even asked.
stub "$tmp/skip" dpkg-query 'echo dpkg-query called >&2; exit 9'
stub "$tmp/skip" apt-get 'echo apt-get called >&2; exit 9'
[ "$(run "$tmp/skip" test 1)" = 0 ] || fail "KELVORIN_NO_DEPS=1 does not skip"
[ ! -s "$tmp/err" ] || fail "KELVORIN_NO_DEPS=1 still asks dpkg"

# Missing packages, not root, no sudo: they are named and the step fails.
if [ "$(id -u)" -ne 0 ]; then
  stub "$tmp/miss" dpkg-query '[ "${@: -1}" = libsdl2-dev ] || printf "install ok installed"'
  stub "$tmp/miss" apt-get 'exit 9'
  [ "$(run "$tmp/miss" build)" = 1 ] || fail "missing packages do not fail"
  grep -q "Missing packages.*libsdl2-dev" "$tmp/err" || fail "the missing package is not named"
else
  # As root it installs: apt-get must be asked for exactly the missing package.
  stub "$tmp/miss" dpkg-query '[ "${@: -1}" = libsdl2-dev ] || printf "install ok installed"'
  stub "$tmp/miss" apt-get 'echo "apt-get $*" >>'"$tmp"'/apt.log'
  [ "$(run "$tmp/miss" build)" = 0 ] || fail "installing as root fails"
  grep -q "install .*libsdl2-dev$" "$tmp/apt.log" || { cat "$tmp/apt.log"; fail "apt-get not asked for libsdl2-dev"; }
  [ "$(grep -c install "$tmp/apt.log")" = 1 ] || fail "apt-get asked to install more than once"
fi
echo "deps ok"
