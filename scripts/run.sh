#!/usr/bin/env bash
# Installs what is missing, builds, and starts Parlio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${PARLIO_BUILD_DIR:-$root/build}/src/parlio" "$@"
