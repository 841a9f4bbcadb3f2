#!/usr/bin/env bash
# Configures and builds Parlio into build/ (or $PARLIO_BUILD_DIR).
# PARLIO_WERROR=ON turns warnings into errors (CI sets it); extra arguments go to cmake, after
# those of PARLIO_CMAKE_ARGS (CI's build choices, split at spaces).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_BUILD_DIR:-$root/build}
werror=${PARLIO_WERROR:-OFF}
# Objects are cached by paths relative to the checkout, so another clone of the same code
# reuses them.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLIO_WERROR="$werror" \
  ${PARLIO_CMAKE_ARGS:-} "$@"
cmake --build "$build" --parallel "$(nproc)"
