#!/usr/bin/env bash
# Every C and C++ source in the repository is as clang-format leaves it
# (.clang-format at the top). To mend: clang-format -i FILE...
# label: unit
set -uo pipefail
src=$2
command -v clang-format >/dev/null || { echo "FAIL: clang-format is missing (scripts/deps test installs it)"; exit 1; }
cd "$src" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "FAIL: $src is not a git checkout"; exit 1; }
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
