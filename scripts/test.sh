#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Fails when a step or a test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
