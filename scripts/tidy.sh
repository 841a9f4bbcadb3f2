#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over Parlio's own C++ sources, using the
# compilation database of an existing build (build/, or $PARLIO_BUILD_DIR: run scripts/build.sh
# first, the moc headers must exist). Fails on any finding.
#   tidy.sh              every source under src/
#   tidy.sh FILE...      only those files (for instance the ones a change touches)
# A full run costs about 15 s of processor time per file (roughly 50 min on 2 cores), which is
# why CI does not run it; run it before landing a change to the files it touches.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_BUILD_DIR:-$root/build}
jobs=${PARLIO_TIDY_JOBS:-$(nproc)}
command -v run-clang-tidy >/dev/null || {
  echo "clang-tidy is missing: apt-get install clang-tidy" >&2
  exit 2
}
[ -f "$build/compile_commands.json" ] || {
  echo "No compilation database in $build: run scripts/build.sh first" >&2
  exit 2
}
cd "$root"
if (($#)); then
  mapfile -t files < <(printf '%s\n' "$@" | grep -E '\.cpp$' | sed "s|^|$root/|; s|^$root/$root/|$root/|")
else
  mapfile -t files < <(git ls-files 'src/*.cpp' | sed "s|^|$root/|")
fi
((${#files[@]})) || { echo "No C++ source to check"; exit 0; }
# run-clang-tidy takes regular expressions: anchor each path.
patterns=()
for file in "${files[@]}"; do
  patterns+=("^$(printf '%s' "$file" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$")
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -quiet -p "$build" -j "$jobs" "${patterns[@]}" >"$log" 2>&1 || status=$?
grep -E '^(/[^:]+):[0-9]+:[0-9]+: (warning|error):' "$log" | sort -u || true
if ((status)); then
  echo "clang-tidy found problems in ${#files[@]} checked files (full output: rerun with the file names)" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files clean"
