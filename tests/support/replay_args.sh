#!/usr/bin/env bash
# Sourced by the replay tests and scripts/refresh-replays.
# replay_args NAME SCRIPT: sets the array NAME to the simulator arguments on
# SCRIPT's "# args:" line (shell words, so "quab mode" stays one). Status 1
# when the script has no such line.
replay_args() {
    local -n replay_args_out=$1
    local line
    line=$(grep -m1 '^# args:' "$2") || return 1
    eval "replay_args_out=(${line#\# args:})"
}
