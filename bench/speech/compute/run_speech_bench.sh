#!/bin/sh
# Speech engine figures for the random-weight tiny, base and small models at 2, 4 and 8 threads,
# measured as whisper.cpp's are: first load in a fresh process, warm-up, encoder with the
# cross-attention's keys and values (first window after the warm-up, then warm), log-mel of
# 30 s, prompt and 32 steps, 256 steps, whole-process peak RSS. One process per model and
# thread count, so each load is a process's first and each peak RSS is its own.
#   bench/speech/compute/run_speech_bench.sh BUILD_DIR [MODEL...]     (models default: tiny base small)
# The model files are generated once into $PARLIO_SPEECH_BENCH_DIR (default /tmp/parlio-speech-bench).
set -eu
build=${1:?usage: run_speech_bench.sh BUILD_DIR [MODEL...]}
shift
models=${*:-tiny base small}
here=$(cd "$(dirname "$0")" && pwd)
generator="$here/../../../tools/speech/gen_ggml_whisper.py"
dir=${PARLIO_SPEECH_BENCH_DIR:-/tmp/parlio-speech-bench}
mkdir -p "$dir"
bench="$build/bench/speech/compute/speech_compute_bench"
[ -x "$bench" ] || { echo "build the speech_compute_bench target first" >&2; exit 1; }
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for model in $models; do
  file="$dir/ggml-$model-f16.bin"
  [ -s "$file" ] || /usr/bin/python3 "$generator" "$model" "$file"
  for threads in 2 4 8; do
    echo "== $model, $threads threads (load average $(cut -d' ' -f1-3 /proc/loadavg))"
    SPEECH_BENCH_MODEL="$file" SPEECH_BENCH_THREADS=$threads "$bench" --benchmark_format=console 2>/dev/null \
      | grep -E "^(LoadFirstInProcess|WarmUpAtLoad|EncodeFirstAfterWarmUp|EncodeWarm|LogMel30s|Decode32|Decode256|EncodeTrimmed256|PeakRss)"
  done
done
