#!/usr/bin/env bash
# Fuzzes the keepsake loaders with libFuzzer for a bounded time. Usage:
#   tests/fuzz/run.sh [SECONDS]   (default 60)
# Needs clang++ (Debian: clang) and libtomlplusplus-dev. New inputs that
# reach new code land in a scratch corpus; copy the interesting ones into
# tests/fuzz/corpus, where the unit tests replay them through the loader.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
command -v clang++ >/dev/null || { echo "run.sh: clang++ is needed (apt-get install clang)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I"$src/src" \
  -DTOML_HEADER_ONLY=0 -DTOML_SHARED_LIB=1 \
  "$src/tests/fuzz/fuzz_loader.cpp" "$src/src/keep/score_table.cpp" "$src/src/keep/settings.cpp" \
  "$src/src/keep/toml_text.cpp" \
  -ltomlplusplus -o "$out/fuzz_loader"
mkdir "$out/corpus"
cp "$src"/tests/fuzz/corpus/* "$out/corpus/"
# Inputs as large as the game reads (1 MB; ReadGuarded refuses larger), so a
# file that is dangerous only when long can be found.
"$out/fuzz_loader" -max_total_time="$seconds" -max_len=1048576 -timeout=10 -rss_limit_mb=4096 \
  -dict=<(printf '"[["\n"]]"\n"score"\n"level"\n"date"\n"id"\n"version"\n"easy"\n"medium"\n"quab_mode"\n"hard"\n"expert"\n"sound"\n"lens"\n"scale"\n"canvas_scale"\n"fullscreen"\n"true"\n"2026-01-01T00:00:00Z"\n') \
  "$out/corpus"
echo "run.sh: $(ls "$out/corpus" | wc -l) inputs in the corpus after ${seconds}s, no crash"
