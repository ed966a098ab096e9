#!/usr/bin/env bash
# The rooms hold. The built libraries' symbols and the game libraries'
# includes show which library takes what from which: every use, and every
# header read (an inline function or a field leaves no symbol), is declared by
# the build (a library links what it uses), and neither libraries (by use, by
# header or as linked) nor the files of one library need each other.
# The checker first meets planted faults it must find. Then the headers of
# the system libraries only the platform may use (SDL, OpenGL, libpng,
# FreeType, zlib, X11, Wayland) appear nowhere outside src/platform, the game
# does not know the scripted backend, and the game's executable holds none of it.
# label: unit
set -uo pipefail
build=$1 src=$2
fails=0

python3 "$src/tests/support/module_graph.py" --self-test || fails=$((fails + 1))
python3 "$src/tests/support/module_graph.py" "$build/modules.txt" || fails=$((fails + 1))

libraries='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL[^/]*\.h|SDL2/|GL/|GLES[0-9]*/|EGL/|KHR/|png\.h|pngconf\.h|libpng[0-9]*/|ft2build\.h|freetype2?/|zlib\.h|zconf\.h|X11/|wayland-)|^[[:space:]]*#[[:space:]]*include[[:space:]]+FT_'
found=$(grep -rnE "$libraries" --include='*.h' --include='*.cpp' --include='*.def' \
          "$src/src" "$src/tools/sim" | grep -v "^$src/src/platform/")
if [ -n "$found" ]; then
  echo "FAIL: libraries only the platform may use, included outside it:"
  echo "$found"
  fails=$((fails + 1))
fi
found=$(grep -rn 'platform/scripted\.h' "$src/src" | grep -v "^$src/src/platform/")
if [ -n "$found" ]; then
  echo "FAIL: the game does not know which backend runs it:"
  echo "$found"
  fails=$((fails + 1))
fi
if nm -C "$build/kelvorin" | grep -q 'scripted::'; then
  echo "FAIL: the game's executable links the scripted backend"
  fails=$((fails + 1))
fi
[ "$fails" = 0 ] && echo "PASS: the module graph and the include rules hold"
exit $((fails > 0))
