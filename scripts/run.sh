#!/usr/bin/env bash
# Installs what is missing, builds, and starts Parlio.
#
# With no backend configured (PARLIO_BACKEND_URL unset or empty, and the build's default left
# empty) it first starts the local backend on 127.0.0.1, points Parlio at it, and stops it when
# Parlio quits (or when this script is interrupted or killed). PARLIO_LOCAL_MODEL may name a
# whisper.cpp model file ("ggml-*.bin") for the local backend's transcription.
#
# PARLIO_RUN_NO_BUILD=1 starts what is already built in $PARLIO_BUILD_DIR (default build/),
# without installing or building anything: the end-to-end tests run this script that way.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_BUILD_DIR:-$root/build}
if [ "${PARLIO_RUN_NO_BUILD:-}" != 1 ]; then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh"
fi

# The address the build was configured with (empty when none).
built_url=$(sed -n 's/^PARLIO_BACKEND_URL:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ -n "${PARLIO_BACKEND_URL:-}" ] || [ -n "$built_url" ]; then
  exec "$build/src/parlio" "$@"
fi

work=$(mktemp -d)
backend_pid=
parlio_pid=
stop_backend() {
  if [ -n "$backend_pid" ]; then
    kill "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_backend EXIT
# Parlio runs in the background so that a signal reaches this script at once: it is passed
# on to Parlio, whose end then ends the script (and the backend with it).
forward() {
  if [ -n "$parlio_pid" ]; then
    kill -TERM "$parlio_pid" 2>/dev/null || true
  else
    exit 130
  fi
}
trap forward INT TERM

# --parent: should this script be killed outright, the backend still goes. Its warnings
# ("Parlio : transcription locale impossible : …") go to this script's standard error.
"$build/src/localbackend/parlio-local-backend" --port-file "$work/port" --parent "$$" >/dev/null &
backend_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  if ! kill -0 "$backend_pid" 2>/dev/null; then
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
# PARLIO_LOCAL_BACKEND_BY_RUN: Parlio then knows that starting this script again brings the
# backend back, should it stop.
PARLIO_BACKEND_URL="http://127.0.0.1:$port" PARLIO_BACKEND_KEY="${PARLIO_BACKEND_KEY:-local}" \
  PARLIO_LOCAL_BACKEND_BY_RUN=1 "$build/src/parlio" "$@" &
parlio_pid=$!
status=0
# A signal interrupts `wait`; wait again until Parlio has really ended.
while kill -0 "$parlio_pid" 2>/dev/null; do
  wait "$parlio_pid" && status=0 || status=$?
done
exit "$status"
