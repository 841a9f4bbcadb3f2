#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over Parlio's own C++ sources, using the
# compilation database of an existing build (build/, or $PARLIO_BUILD_DIR: run scripts/build.sh
# first, the moc headers must exist). Fails on any finding and prints each one with its notes.
#   tidy.sh [-j N]                every source under src/
#   tidy.sh [-j N] FILE...        only those files (for instance the ones a change touches)
#   tidy.sh [-j N] --since REF    the sources changed since the merge base of REF and HEAD,
#                                 plus, for each changed header, the sources that include it
# N parallel clang-tidy processes (default $PARLIO_TIDY_JOBS, else the core count).
# A full run costs about 15 s of processor time per file (much more on a loaded machine),
# which is why CI does not run it; run it before landing a change to the files it touches.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_BUILD_DIR:-$root/build}
jobs=${PARLIO_TIDY_JOBS:-$(nproc)}
since=
while (($#)); do
  case $1 in
  -j) jobs=$2; shift 2 ;;
  -j*) jobs=${1#-j}; shift ;;
  --since) since=$2; shift 2 ;;
  *) break ;;
  esac
done
command -v run-clang-tidy >/dev/null || {
  echo "clang-tidy is missing: apt-get install clang-tidy" >&2
  exit 2
}
[ -f "$build/compile_commands.json" ] || {
  echo "No compilation database in $build: run scripts/build.sh first" >&2
  exit 2
}
cd "$root"
if [ -n "$since" ]; then
  base=$(git merge-base "$since" HEAD)
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- 'src/*.cpp' 'src/*.h')
  sources=()
  for file in "${changed[@]}"; do
    case $file in
    *.cpp) sources+=("$file") ;;
    # A header is checked through the sources that include it (by its file name: an
    # include path may be written relative to any folder).
    *.h) mapfile -t -O "${#sources[@]}" sources < <(git grep -l -E "#include [\"<]([^\">]*/)?$(basename "$file")[\">]" -- 'src/*.cpp' || true) ;;
    esac
  done
  mapfile -t files < <(printf '%s\n' "${sources[@]}" | grep -E '\.cpp$' | sort -u | sed "s|^|$root/|")
elif (($#)); then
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
# run-clang-tidy 14 always asks for colours: strip them so the output can be read and searched.
run-clang-tidy -quiet -p "$build" -j "$jobs" "${patterns[@]}" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log" ||
  status=$?
if ((status)); then
  # Each finding with its notes (an analyzer finding that ends in a Qt header says in its
  # notes where Parlio's code leads there), without the per-file command lines and counts.
  grep -v -E '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings?( and [0-9]+ errors?)? generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing|Found compiler errors?)' "$log" || true
  echo "--- findings (a header's finding once, however many sources include it):"
  grep -E '^[^ :]+:[0-9]+:[0-9]+: (warning|error):' "$log" | sort -u || true
  echo "clang-tidy found problems in the ${#files[@]} checked files" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files clean"
