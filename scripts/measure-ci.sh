#!/usr/bin/env bash
# Times CI as it runs on a small machine: a clean clone of the committed HEAD in a temporary
# folder, an empty ccache of its own (the shared one is left alone), and .ci/run on two cores.
# .ci/run prints the time of each stage; this prints the whole run's time and the machine's
# load before and after, since a busy machine slows the run.
#   scripts/measure-ci.sh [cores]     cores: a taskset list, 0,1 unless given
# PARLIO_MEASURE_DIR keeps the clone there instead of a temporary folder (kept when given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0,1}
if [ -n "${PARLIO_MEASURE_DIR:-}" ]; then
  work=$PARLIO_MEASURE_DIR
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/parlio-ci-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
git clone --quiet --no-hardlinks "$root" "$work/src"
git -C "$work/src" checkout --quiet "$(git -C "$root" rev-parse HEAD)"
mkdir -p "$work/ccache"
echo "Measuring $(git -C "$work/src" log -1 --format='%h %s') on cores $cores"
echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
status=0
CCACHE_DIR="$work/ccache" CCACHE_MAXSIZE=20G taskset -c "$cores" bash "$work/src/.ci/run" || status=$?
end=$(date +%s)
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "CI run: $(((end - start) / 60)) min $(((end - start) % 60)) s on cores $cores, exit status $status"
exit "$status"
