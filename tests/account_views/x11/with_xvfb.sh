#!/bin/sh
# Runs a command against a private Xvfb server on a free display, then stops the server.
# -noreset keeps the server (and its keyboard settings) when its last client leaves.
set -eu
fifo_dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT INT TERM
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1200x24 3>"$fifo_dir/display" 2>/dev/null &
xvfb=$!
tries=0
while [ ! -s "$fifo_dir/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then echo "Xvfb did not start" >&2; exit 1; fi
  sleep 0.05
done
DISPLAY=":$(cat "$fifo_dir/display")"
export DISPLAY
"$@"
