#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Fails when a step or a test fails.
# PARLIO_TEST_JOBS tests run at once (the core count unless given); extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure --parallel "${PARLIO_TEST_JOBS:-$(nproc)}" --timeout 300 "$@"
