#!/usr/bin/env bash
# Installs what is missing, builds, and starts Parlio.
#
# With no backend configured (PARLIO_BACKEND_URL unset or empty, and the build's default left
# empty) it first starts the local backend on 127.0.0.1, points Parlio at it, and stops it when
# Parlio quits. PARLIO_LOCAL_MODEL may name a whisper.cpp model file ("ggml-*.bin") for the
# local backend's transcription.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

# The address the build was configured with (empty when none).
built_url=$(sed -n 's/^PARLIO_BACKEND_URL:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ -n "${PARLIO_BACKEND_URL:-}" ] || [ -n "$built_url" ]; then
  exec "$build/src/parlio" "$@"
fi

work=$(mktemp -d)
backend_pid=
stop_backend() {
  if [ -n "$backend_pid" ]; then
    kill "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_backend EXIT
trap 'exit 130' INT TERM

"$build/src/localbackend/parlio-local-backend" --port-file "$work/port" >"$work/log" 2>&1 &
backend_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  if ! kill -0 "$backend_pid" 2>/dev/null; then
    cat "$work/log" >&2
    echo "run.sh: the local backend did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$work/port" ]; then
  echo "run.sh: the local backend did not start in time" >&2
  exit 1
fi
port=$(tr -dc 0-9 <"$work/port")
echo "run.sh: local backend on http://127.0.0.1:$port (no hosted backend configured)" >&2
PARLIO_BACKEND_URL="http://127.0.0.1:$port" PARLIO_BACKEND_KEY="${PARLIO_BACKEND_KEY:-local}" \
  "$build/src/parlio" "$@"
