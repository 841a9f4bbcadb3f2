#!/usr/bin/env bash
# Runs qmllint over every QML module of Parlio (the all_qmllint_json target of the build in
# build/, or $PARLIO_BUILD_DIR) and fails on any warning that scripts/qmllint-known.txt does not
# explain. That list names, one reason each, the kinds of warning Qt 6.4's qmllint gives on
# sound code; anything else is a fault to mend.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPARLIO_WERROR="${PARLIO_WERROR:-OFF}" ${PARLIO_CMAKE_ARGS:-} >/dev/null
fi
# The module libraries first, so that a build failure is reported as one.
cmake --build "$build" --parallel "$(nproc)" --target all_qmltyperegistrations
mapfile -t modules < <(cmake --build "$build" --target help | sed -n 's/^\(parlio_[a-z_]*\)_qmllint_json: .*/\1/p')
((${#modules[@]})) || { echo "No qmllint targets in $build" >&2; exit 1; }
for module in "${modules[@]}"; do
  rm -f "$build/${module}_qmllint.json"
done
# qmllint exits non-zero when it warns: the reports are judged below, file by file.
cmake --build "$build" --parallel "$(nproc)" --target all_qmllint_json -- -k 0 >"$build/qmllint.log" 2>&1 || true
reports=()
for module in "${modules[@]}"; do
  report="$build/${module}_qmllint.json"
  if [ ! -s "$report" ]; then
    echo "qmllint wrote no report for $module; see $build/qmllint.log" >&2
    exit 1
  fi
  reports+=("$report")
done
python3 "$root/scripts/qmllint_judge.py" "$root" "$root/scripts/qmllint-known.txt" "${reports[@]}"
