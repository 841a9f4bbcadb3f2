#!/bin/sh
# The idle figures of the program (tray ready after start, resident memory with every window
# closed, before any dictation and 40 s after 1, 10 and 100 dictations): builds the benchmark
# and runs it on a private X server and session bus with an accessibility bus, in a throw-away
# home; the dictations case starts its own PulseAudio and scripted relay.
# Only the dictations: scripts/bench-idle.sh build --benchmark_filter=AfterDictations
# Usage: scripts/bench-idle.sh [build folder [benchmark options…]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
if [ $# -gt 0 ]; then shift; fi
cmake --build "$build" -j3 --target idle_bench parlio parlio_test_target
exec env QT_QPA_PLATFORM=xcb "$root/tests/account_views/x11/with_xvfb.sh" \
  "$root/tests/support/dbus/with-accessibility.sh" "$build/bench/delegate/idle_bench" "$@"
