#!/usr/bin/env bash
# Fuzzes the speech engine's model loader with libFuzzer, AddressSanitizer and UBSan for a
# bounded time, starting from a corpus of small and damaged model files.
#   fuzz-speech-loader.sh --corpus-tool PATH [--compiler clang++] [--work DIR] [--seconds N]
# Fails when the fuzzer finds an input that crashes, reads out of bounds, or overflows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
compiler=clang++
work=$root/build/speech-fuzz
seconds=60
corpus_tool=""
while (($#)); do
  case $1 in
    --compiler) compiler=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --corpus-tool) corpus_tool=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$corpus_tool" ] || { echo "--corpus-tool is required" >&2; exit 2; }
mkdir -p "$work/corpus" "$work/findings"

fuzzer=$work/model_loader_fuzzer
# The loader's own files only: the compute kernels beside them need other flags and libraries.
loader=(byte_source dequantize languages model model_builder model_loader tensor_layout tensor_type vocabulary)
sources=("${loader[@]/#/$root/src/speech/}")
sources=("${sources[@]/%/.cpp}" "$root"/tests/speech/fuzz/load_check.cpp
  "$root"/tests/speech/fuzz/model_loader_fuzzer.cpp)
newest=$(ls -t "${sources[@]}" "$root"/src/speech/*.h | head -1)
if [ ! -x "$fuzzer" ] || [ "$newest" -nt "$fuzzer" ]; then
  "$compiler" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root/src" -I"$root/tests/speech" "${sources[@]}" -o "$fuzzer"
fi

"$corpus_tool" "$work/corpus" 20
cd "$work/findings"
# -malloc_limit_mb: no single allocation may exceed what a small input could justify.
"$fuzzer" "$work/corpus" -max_total_time="$seconds" -max_len=262144 -malloc_limit_mb=64 \
  -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -jobs=1
