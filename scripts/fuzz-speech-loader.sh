#!/usr/bin/env bash
# Fuzzes the speech engine's model loader with libFuzzer, AddressSanitizer and UBSan for a
# bounded time, starting from a corpus of small and damaged model files; then the tokenizer
# for a fifth of that time.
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
loader=(byte_source dequantize languages model model_builder model_loader page_block tensor_layout tensor_type vocabulary
  pre_split tokenizer unicode_classes unicode_classes_data)
sources=("${loader[@]/#/$root/src/speech/}")
sources=("${sources[@]/%/.cpp}")
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
  -I"$root/src" -I"$root/tests/speech")
# Each source compiled once, three at a time, when it or a header is newer than its object.
objects=$work/objects
mkdir -p "$objects"
newest_header=$(ls -t "$root"/src/speech/*.h "$root"/tests/speech/fuzz/*.h | head -1)
object_of() { echo "$objects/$(basename "${1%.cpp}").o"; }
compile() { "$compiler" "${flags[@]}" -c "$1" -o "$2.tmp" && mv "$2.tmp" "$2"; }
harness=("$root"/tests/speech/fuzz/load_check.cpp "$root"/tests/speech/fuzz/model_loader_fuzzer.cpp
  "$root"/tests/speech/fuzz/tokenizer_fuzzer.cpp)
for source in "${sources[@]}" "${harness[@]}"; do
  object=$(object_of "$source")
  if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ "$newest_header" -nt "$object" ]; then
    rm -f "$object"
    compile "$source" "$object" &
    while (($(jobs -rp | wc -l) >= 3)); do sleep 0.2; done
  fi
done
wait
library=()
for source in "${sources[@]}" "${harness[@]}"; do
  [ -f "$(object_of "$source")" ] || { echo "could not compile $source" >&2; exit 1; }
done
for source in "${sources[@]}"; do library+=("$(object_of "$source")"); done
"$compiler" "${flags[@]}" "${library[@]}" "$(object_of "${harness[0]}")" "$(object_of "${harness[1]}")" -o "$fuzzer"
"$compiler" "${flags[@]}" "${library[@]}" "$(object_of "${harness[2]}")" -o "$work/tokenizer_fuzzer"

"$corpus_tool" "$work/corpus" 20
cd "$work/findings"
# -malloc_limit_mb: no single allocation may exceed what a small input could justify.
"$fuzzer" "$work/corpus" -max_total_time="$seconds" -max_len=262144 -malloc_limit_mb=64 \
  -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -jobs=1
mkdir -p "$work/tokenizer-corpus"
printf "L'été 2025, Parlio !\n  bonjour" > "$work/tokenizer-corpus/seed.txt"
"$work/tokenizer_fuzzer" "$work/tokenizer-corpus" -max_total_time=$((seconds / 5 + 1)) -max_len=4096 \
  -timeout=10 -print_final_stats=1
