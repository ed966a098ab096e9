#!/usr/bin/env bash
# The layers hold: game code (src/ outside src/platform) and the simulator
# include nothing of SDL, OpenGL, libpng, FreeType, zlib or X11 and only the
# platform's public headers; the game folders do not know the scripted
# backend; the platform includes nothing of the game. The checker first
# meets a table of includes it must refuse or accept, so a checker that lets
# everything through fails here too.
# label: unit
set -uo pipefail
src=$2

# The public headers are the ones the build exposes (KELVORIN_PLATFORM_API).
public=" $(sed -n 's/^set(KELVORIN_PLATFORM_API \(.*\))$/\1/p' "$src/CMakeLists.txt") "
[ "$public" != "  " ] || { echo "FAIL: no KELVORIN_PLATFORM_API in CMakeLists.txt" >&2; exit 1; }
# Public for the tools (the simulator drives the backend and mixes offline),
# never for the game.
tools_only="scripted.h sound_mixer.h sound_synth.h"
# Libraries only the platform may see, matched against the included path.
libraries='^(SDL[^/]*\.h|SDL2/|GL/|GLES[0-9]*/|EGL/|KHR/|glad/|png\.h|pngconf\.h|libpng[0-9]*/|ft2build\.h|freetype2?/|zlib\.h|zconf\.h|X11/)'

# Prints "file:line: reason" for each include under ROOT that breaks a rule.
violations() {
  local root=$1 file num line path side name
  while IFS=: read -r file num line; do
    case $file in
      "$root"/src/platform/*) side=platform ;;
      "$root"/tools/sim/*) side=sim ;;
      *) side=game ;;
    esac
    file=${file#"$root"/}
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]*)[\>\"] ]]; then
      path=${BASH_REMATCH[1]}
    else
      [ "$side" = platform ] || echo "$file:$num: include through a macro: $line"
      continue
    fi
    if [[ $path == *..* ]]; then
      echo "$file:$num: reaches around the include roots: $path"
    elif [ "$side" = platform ]; then
      if [[ $path =~ ^([a-z_]+)/ ]] && [ -d "$root/src/${BASH_REMATCH[1]}" ] &&
         [ "${BASH_REMATCH[1]}" != platform ]; then
        echo "$file:$num: the platform includes game code: $path"
      fi
    elif [[ $path =~ $libraries ]]; then
      echo "$file:$num: a library only the platform may use: $path"
    elif [[ $path == platform/* ]]; then
      name=${path#platform/}
      if [[ $public != *" $name "* ]]; then
        echo "$file:$num: a private platform header: $path"
      elif [[ " $tools_only " == *" $name "* ]] && [ "$side" = game ]; then
        echo "$file:$num: the game does not know which backend runs it: $path"
      fi
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' \
             --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' --include='*.inc' \
             "$root/src" "$root/tools/sim")
}

fails=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case: the file it goes in, the line, and whether it must be refused.
cases=(
  'src/balls/a.cpp|#include <SDL.h>|refuse'
  'src/balls/a.cpp|#include <SDL2/SDL_video.h>|refuse'
  'src/shell/a.h|#include "SDL_opengl.h"|refuse'
  'src/title/a.cpp|#include <GL/gl.h>|refuse'
  'src/playfield/a.cpp|#  include <GL/glext.h>|refuse'
  'src/balls/a.cpp|#include<png.h>|refuse'
  'src/balls/a.cpp|#include <ft2build.h>|refuse'
  'src/balls/a.cpp|#include FT_FREETYPE_H|refuse'
  'src/balls/a.cpp|#include <freetype/freetype.h>|refuse'
  'src/balls/a.cpp|#include <zlib.h>|refuse'
  'src/balls/a.cpp|#include <X11/Xlib.h>|refuse'
  'src/main.cpp|#include <SDL.h>|refuse'
  'src/balls/a.cpp|#include "platform/draw_internal.h"|refuse'
  'src/balls/a.cpp|#include "platform/window_link.h"|refuse'
  'src/balls/a.cpp|#include "platform/system_backend.h"|refuse'
  'src/balls/a.cpp|#include "../platform/graphics.h"|refuse'
  'src/shell/a.cpp|#include "platform/scripted.h"|refuse'
  'tools/sim/a.cpp|#include <SDL.h>|refuse'
  'tools/sim/a.cpp|#include "platform/render_gl.h"|refuse'
  'src/platform/a.cpp|#include "shell/game_state.h"|refuse'
  'src/platform/a.cpp|#include "balls/ball.h"|refuse'
  'src/balls/a.cpp|#include "platform/graphics.h"|accept'
  'src/balls/a.cpp|#include "platform/degrees.h"|accept'
  'src/balls/a.cpp|#include "balls/ball.h"|accept'
  'src/balls/a.cpp|#include <cmath>|accept'
  'src/balls/a.cpp|// #include <SDL.h>|accept'
  'tools/sim/a.cpp|#include "platform/scripted.h"|accept'
  'src/balls/a.cpp|#include "platform/sound_mixer.h"|refuse'
  'src/balls/a.cpp|#include "platform/sound.h"|accept'
  'src/platform/a.cpp|#include <SDL.h>|accept'
  'src/platform/a.cpp|#include FT_FREETYPE_H|accept'
  'src/platform/a.cpp|#include "platform/draw_internal.h"|accept'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  root=$work/case
  rm -rf "$root"
  mkdir -p "$root"/src/{balls,playfield,shell,title,platform} "$root/tools/sim" "$root/$(dirname "$file")"
  printf '%s\n' "$line" >"$root/$file"
  found=$(violations "$root")
  count=0
  [ -z "$found" ] || count=$(($(printf '%s\n' "$found" | wc -l)))
  if [ "$want" = refuse ] && [ "$count" != 1 ]; then
    echo "FAIL: the checker lets through '$line' in $file"
    fails=$((fails + 1))
  elif [ "$want" = accept ] && [ "$count" != 0 ]; then
    echo "FAIL: the checker refuses '$line' in $file: $found"
    fails=$((fails + 1))
  fi
done

found=$(violations "$src")
if [ -n "$found" ]; then
  echo "FAIL: includes that cross the layers:"
  echo "$found"
  fails=$((fails + 1))
fi
[ "$fails" = 0 ] && echo "PASS (${#cases[@]} checker cases, the tree is clean)"
exit $((fails > 0))
