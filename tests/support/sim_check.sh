#!/usr/bin/env bash
# Shared set-up of the kelvorin-sim script tests (sourced after build= is set):
# $sim, a scratch folder $work removed on exit, and failures collected by
# fail and reported by finish.
sim=$build/kelvorin-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Ends the test: PASS and status 0 when nothing failed, else status 1.
finish() {
  [ "$failures" = 0 ] && echo PASS
  exit $((failures > 0))
}

# Writes to FILE a script that parks the pointer where the game of SEED on
# DIFFICULTY scores within FRAMES, trying places from X on (the keepsake
# tests need a score: a game that scores nothing keeps nothing). Fails when
# twenty places score nothing.
scoring_script() {
  local file=$1 seed=$2 difficulty=$3 frames=$4 x=$5 try
  for ((try = 0; try < 20; try++)); do
    printf '0 pointer %d 400\n' $(((x + try * 97) % 520 + 60)) >"$file"
    # The dump read whole: grep -q would stop at the score and, under
    # pipefail, the simulator's broken pipe would fail the try.
    "$sim" --seed "$seed" --difficulty "$difficulty" --frames "$frames" --script "$file" --dump |
      grep -c '^"score":[1-9]' >/dev/null && return 0
  done
  return 1
}
