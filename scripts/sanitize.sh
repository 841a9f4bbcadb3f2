#!/usr/bin/env bash
# Builds the test programs that need no display with AddressSanitizer and
# UndefinedBehaviorSanitizer (a Debug build, so assertions run too) into build-asan/, and runs
# each of them once, as many at a time as there are cores. Fails when any reports.
# The programs cover the code that reads files, network answers and sound: the store, the
# account, the platform layer, the audio chain with the relay client, and the speech engine.
# The speech model loader and tokenizer have their own sanitized run (the libFuzzer test of
# the main suite); speech_tests would take many minutes here, most of it in the unwinding of
# each allocation. The views' programs (look, update) need the QML modules and run only in the
# plain build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_ASAN_DIR:-$root/build-asan}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
targets=(platform_tests store_tests account_tests audio_tests relay_tests transcriber_tests streamer_tests
  capture_tests speech_engine_tests)
# shellcheck disable=SC2086 # PARLIO_CMAKE_ARGS holds several arguments
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARLIO_SANITIZE=ON \
  -DPARLIO_BUILD_BENCHMARKS=OFF -DPARLIO_WERROR="${PARLIO_WERROR:-OFF}" ${PARLIO_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

# Full stacks for every allocation: the suppressions name frames deep inside Qt.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0:malloc_context_size=30
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Each program's output goes to a file of its own, shown when the program ends.
run() {
  local target=$1 program status=0
  program=$(find "$build/tests" -type f -name "$target" -perm -u+x | head -n 1)
  "$program" --gtest_brief=1 >"$logs/$target" 2>&1 || status=$?
  # One program's output at a time, even when two end together.
  (
    flock 9
    echo "== $target (sanitizers): exit status $status"
    cat "$logs/$target"
  ) 9>"$logs/.output"
  [ "$status" -eq 0 ] || touch "$logs/$target.failed"
}
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
  run "$target" &
done
wait
mapfile -t failed < <(cd "$logs" && ls -- *.failed 2>/dev/null | sed 's/\.failed$//')
if ((${#failed[@]})); then
  echo "Sanitizer run failed: ${failed[*]}" >&2
  exit 1
fi
echo "Sanitizer run: all ${#targets[@]} programs clean"
