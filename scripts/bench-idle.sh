#!/bin/sh
# The idle figures of the program (tray ready after start, resident memory with every window
# closed): builds the benchmark and runs it on a private X server and session bus with an
# accessibility bus, in a throw-away home.
# Usage: scripts/bench-idle.sh [build folder [benchmark options…]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
if [ $# -gt 0 ]; then shift; fi
cmake --build "$build" -j3 --target idle_bench parlio
exec env QT_QPA_PLATFORM=xcb "$root/tests/account_views/x11/with_xvfb.sh" \
  "$root/tests/support/dbus/with-accessibility.sh" "$build/bench/delegate/idle_bench" "$@"
