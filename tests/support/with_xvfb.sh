#!/usr/bin/env bash
# Runs a command under a private Xvfb server. The server picks its own free
# display number (-displayfd), so tests started at the same moment never race
# for one, unlike xvfb-run -a.
# Usage: with_xvfb.sh [-s "SERVER ARGS"] COMMAND...
set -u
server_args="-screen 0 1024x768x24"
if [ "${1:-}" = "-s" ]; then server_args=$2; shift 2; fi
fifo=$(mktemp -u)
mkfifo "$fifo"
# -noreset: a server that resets whenever its last client leaves refuses the
# next game started straight after one has quit.
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$fifo" 2>/dev/null &
server=$!
read -r -t 20 num <"$fifo"
rm -f "$fifo"
if [ -z "${num:-}" ]; then
  kill "$server" 2>/dev/null
  echo "with_xvfb: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$num"
# The game prefers Wayland: run from a Wayland session it would open there.
unset WAYLAND_DISPLAY
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
