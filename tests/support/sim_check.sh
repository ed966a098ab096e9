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
