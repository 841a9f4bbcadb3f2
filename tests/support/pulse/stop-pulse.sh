#!/usr/bin/env bash
# Stops the private PulseAudio daemon that start-pulse.sh started in DIR.
set -uo pipefail
dir=${1:?usage: stop-pulse.sh DIR}
pidfile="$dir/runtime/pid"
[ -f "$pidfile" ] || exit 0
pid=$(cat "$pidfile")
kill "$pid" 2>/dev/null || exit 0
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || exit 0
    sleep 0.05
done
kill -9 "$pid" 2>/dev/null
exit 0
