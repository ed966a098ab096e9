#!/usr/bin/env bash
# A shorter soak: 100,000 autopilot frames on each difficulty with the
# per-frame checks, and no growth of resident memory (scripts/soak).
# label: reliability
set -uo pipefail
build=$1 src=$2
KELVORIN_SIM=$build/kelvorin-sim "$src/scripts/soak" 100000 && echo PASS
