#!/bin/sh
# The meeting panel's very first showing: every case of meeting_first_showing_bench in fresh
# processes (one iteration each, so that each figure is a process's true first), then each
# case's median wall and processor time, with the machine's load.
# Usage: scripts/bench-first-showing.sh [build folder [processes per case]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
runs=${2:-7}
bench="$build/bench/meeting_views/meeting_first_showing_bench"
cmake --build "$build" -j3 --target meeting_first_showing_bench
times=$(mktemp)
trap 'rm -f "$times"' EXIT
# The middle value of a column of numbers.
median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for case in 'offerOnTheSharedEngine/0' 'offerOnTheSharedEngine/1' 'recordingBarOnTheSharedEngine' \
  'offerOnAnEngineOfItsOwn'; do
  : >"$times"
  i=0
  while [ "$i" -lt "$runs" ]; do
    # CSV columns: name, iterations, real_time, cpu_time, time_unit, …
    "$bench" --benchmark_filter="^$case/" --benchmark_format=csv 2>/dev/null \
      | awk -F, -v name="\"$case/" 'index($1, name) == 1 { print $3, $4 }' >>"$times"
    i=$((i + 1))
  done
  if [ ! -s "$times" ]; then
    echo "$case: no result"
    exit 1
  fi
  printf '%s: median of %s processes: %.1f ms wall, %.1f ms processor\n' "$case" "$(wc -l <"$times")" \
    "$(cut -d' ' -f1 "$times" | median)" "$(cut -d' ' -f2 "$times" | median)"
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
