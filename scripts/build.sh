#!/usr/bin/env bash
# Configures and builds Parlio into build/ (or $PARLIO_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_BUILD_DIR:-$root/build}
werror=OFF; [ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLIO_WERROR=$werror "$@"
cmake --build "$build" --parallel "$(nproc)"
