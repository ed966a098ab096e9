#!/usr/bin/env bash
# The game's threads under ThreadSanitizer (scripts/tsan), in a build of its
# own inside the build tree.
# label: reliability
set -uo pipefail
build=$1 src=$2
KELVORIN_TSAN_BUILD_DIR=$build/tsan "$src/scripts/tsan" && echo PASS
