#!/usr/bin/env bash
# Input storms under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/storm), in a sanitizer build of its own inside the build tree.
# label: reliability
set -uo pipefail
build=$1 src=$2
KELVORIN_ASAN_BUILD_DIR=$build/storm-asan "$src/scripts/storm" 200000 1 && echo PASS
