#!/usr/bin/env bash
# Every C and C++ source in the repository is as clang-format leaves it
# (.clang-format at the top, the one style). To mend: clang-format -i FILE...
# Skipped (status 77) where it cannot run: outside a git checkout (a release
# tarball being packaged) or without clang-format (scripts/deps test installs it).
# label: unit
set -uo pipefail
src=$2
cd "$src" || exit 1
# (the top of one: a tarball unpacked inside another checkout is none)
[ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ] || { echo "skipped: $src is not a git checkout"; exit 77; }
command -v clang-format >/dev/null || { echo "skipped: clang-format is missing"; exit 77; }
# One style for the whole tree: a folder's own .clang-format would split it.
others=$(git ls-files -- '*.clang-format' '*_clang-format' | grep -vx '.clang-format')
[ -z "$others" ] || { echo "FAIL: one style only, but these folders keep their own: $others"; exit 1; }
mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: no sources found"; exit 1; }
if ! clang-format --dry-run -Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/format-$$.out"; then
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' "${TMPDIR:-/tmp}/format-$$.out" | sed 's/: error$//' | head -40
    echo "FAIL: $(grep -c ': error:' "${TMPDIR:-/tmp}/format-$$.out") places are not formatted; clang-format -i the files above"
    rm -f "${TMPDIR:-/tmp}/format-$$.out"
    exit 1
fi
rm -f "${TMPDIR:-/tmp}/format-$$.out"
echo "PASS (${#files[@]} files)"
