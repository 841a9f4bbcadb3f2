#!/bin/sh
# Runs a command against a private Xvfb server on a free display, then stops the server.
# -noreset keeps the server (and its keyboard settings) when its last client leaves.
#
# On a loaded machine a server can take several seconds to start (eight starting at once on
# two busy cores take 6–7 s each): it is given PARLIO_XVFB_WAIT seconds (60 unless set).
# When it ends or is given up before it names its display, what it printed is shown.
# PARLIO_XVFB names another server program (the tests of this script use it);
# PARLIO_XVFB_SCREEN the screen's size and depth (1600x1200x24 unless set: a small screen's
# tests give theirs).
set -eu
xvfb_program=${PARLIO_XVFB:-Xvfb}
wait_seconds=${PARLIO_XVFB_WAIT:-60}
screen=${PARLIO_XVFB_SCREEN:-1600x1200x24}
work_dir=$(mktemp -d)
xvfb=
trap 'if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi; rm -rf "$work_dir"' EXIT
trap 'exit 143' INT TERM
"$xvfb_program" -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" \
  3>"$work_dir/display" 2>"$work_dir/errors" &
xvfb=$!

gave_up() {
  echo "with_xvfb.sh: $1" >&2
  if [ -s "$work_dir/errors" ]; then
    echo "with_xvfb.sh: the server said:" >&2
    sed 's/^/  /' "$work_dir/errors" >&2
  else
    echo "with_xvfb.sh: the server printed nothing" >&2
  fi
  exit 1
}

# The server writes its display number and a line feed in one write once it listens.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
started=$(now_ms)
while [ ! -s "$work_dir/display" ]; do
  if ! kill -0 "$xvfb" 2>/dev/null; then
    status=0
    wait "$xvfb" || status=$?
    xvfb=
    gave_up "Xvfb did not start: it ended with status $status"
  fi
  if [ $(($(now_ms) - started)) -ge $((wait_seconds * 1000)) ]; then
    gave_up "Xvfb did not start: no display after $wait_seconds s"
  fi
  sleep 0.05
done
DISPLAY=":$(cat "$work_dir/display")"
export DISPLAY
"$@"
