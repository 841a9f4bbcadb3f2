#!/bin/sh
# The idle figures of the program (tray ready after start, resident memory with every window
# closed): builds the benchmark and runs it on a private X server and session bus.
# Usage: scripts/bench-idle.sh [build folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake --build "$build" -j3 --target idle_bench parlio
exec env QT_QPA_PLATFORM=xcb "$root/tests/account_views/x11/with_xvfb.sh" \
  dbus-run-session -- "$build/bench/delegate/idle_bench"
