#!/usr/bin/env bash
# Builds the test programs that need no display with AddressSanitizer and
# UndefinedBehaviorSanitizer (a Debug build, so assertions run too) into build-asan/, and runs
# each of them once. Fails on the first report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLIO_ASAN_DIR:-$root/build-asan}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
targets=(platform_tests store_tests account_tests audio_tests relay_tests transcriber_tests streamer_tests capture_tests update_tests look_tests)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARLIO_SANITIZE=ON \
  -DPARLIO_BUILD_BENCHMARKS=OFF -DPARLIO_WERROR="${PARLIO_WERROR:-OFF}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

# Full stacks for every allocation: the suppressions name frames deep inside Qt.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0:malloc_context_size=30
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
failed=()
for target in "${targets[@]}"; do
  program=$(find "$build/tests" -type f -name "$target" -perm -u+x | head -n 1)
  echo "== $target (sanitizers)"
  "$program" --gtest_brief=1 || failed+=("$target")
done
if ((${#failed[@]})); then
  echo "Sanitizer run failed: ${failed[*]}" >&2
  exit 1
fi
echo "Sanitizer run: all ${#targets[@]} programs clean"
