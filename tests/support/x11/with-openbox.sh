#!/bin/sh
# Runs a command on $DISPLAY under openbox, a window manager that frames each window with a
# title bar and borders and announces the screen's work area (as a desktop does), then stops
# the manager. Run it inside tests/account_views/x11/with_xvfb.sh.
set -eu
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true; wait "$manager" 2>/dev/null || true' EXIT
trap 'exit 143' INT TERM
# The manager runs once it names the current desktop; a loaded machine is given a minute.
give_up=$(($(date +%s) + 60))
until xdotool get_desktop >/dev/null 2>&1; do
  if ! kill -0 "$manager" 2>/dev/null; then
    echo "with-openbox.sh: openbox did not start (scripts/debian-packages.txt installs it)" >&2
    exit 1
  fi
  if [ "$(date +%s)" -ge "$give_up" ]; then
    echo "with-openbox.sh: openbox did not start in 60 s" >&2
    exit 1
  fi
  sleep 0.05
done
"$@"
