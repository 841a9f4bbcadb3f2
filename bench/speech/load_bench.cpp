// Loading generated tiny, base and small f16 model files (page cache warm, as a second launch
// finds them): time, peak memory during the load and memory kept after it.
#include "speech/model_loader.h"
#include "speech/tokenizer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Generated model files are kept in PARLIO_SPEECH_BENCH_DIR when it is set and non-empty,
// otherwise in /tmp/parlio-speech-bench; a file already there is reused, so the generator runs
// only when the file is missing.
std::filesystem::path scratch()
{
    const char *dir = std::getenv("PARLIO_SPEECH_BENCH_DIR");
    return dir && *dir ? dir : "/tmp/parlio-speech-bench";
}

// The model file `name` ("base"), written by the random-weight generator on first use.
std::filesystem::path modelFile(const std::string &name)
{
    const std::filesystem::path file = scratch() / ("ggml-" + name + "-f16.bin");
    if (!std::filesystem::exists(file)) {
        std::filesystem::create_directories(scratch());
        // The generator writes to a ".part" name, and the file is renamed only after the command
        // exits with 0, so a failed or interrupted generation never leaves a file that the
        // exists() check above would take as finished.
        const std::filesystem::path part = file.string() + ".part";
        const std::string command
            = std::string(PARLIO_PYTHON3) + " " + PARLIO_WHISPER_GENERATOR + " " + name + " " + part.string();
        // A non-zero exit status (python3 or numpy missing, generator failing) returns an empty
        // path, which loadModel and encodePrompt turn into a skip.
        if (std::system(command.c_str()) != 0)
            return {};
        std::filesystem::rename(part, file);
    }
    return file;
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long statusKb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind with position 0 is a prefix test, so only a line starting with "VmRSS:" matches;
        // strtol skips the blanks after the colon and stops before " kB". A missing field gives
        // -1.
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// Sets the peak resident size back to the current one, so VmHWM then tells this load's peak.
void resetPeak()
{
    // On Linux, writing 5 to clear_refs resets the peak resident size (VmHWM) to the current
    // resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void loadModel(benchmark::State &state, const std::string &name)
{
    const std::filesystem::path file = modelFile(name);
    if (file.empty()) {
        state.SkipWithError("the generator could not write the model (python3-numpy?)");
        return;
    }
    const double fileMb = double(std::filesystem::file_size(file)) / 1e6;
    { // warm the page cache
        const speech::LoadResult warm = speech::loadModel(file);
        if (!warm) {
            state.SkipWithError(warm.error.message.c_str());
            return;
        }
    }
    double peakMb = 0, keptMb = 0;
    for (auto _ : state) {
        // The peak reset and the RSS reading stay outside the timed region, so only
        // speech::loadModel is timed.
        state.PauseTiming();
        resetPeak();
        const long before = statusKb("VmRSS");
        state.ResumeTiming();
        speech::LoadResult loaded = speech::loadModel(file);
        benchmark::DoNotOptimize(loaded.model.get());
        state.PauseTiming();
        // peakMb keeps the largest rise over the five iterations, while keptMb is overwritten and
        // reports the last one. Example: VmRSS 120000 kB before and VmHWM 620000 kB after gives
        // 500 MB.
        peakMb = std::max(peakMb, double(statusKb("VmHWM") - before) / 1e3);
        keptMb = double(statusKb("VmRSS") - before) / 1e3;
        // The model is freed with timing paused, so each iteration starts from about the same
        // resident size.
        loaded.model.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = fileMb;
    state.counters["peak_rss_MB"] = peakMb;
    state.counters["kept_rss_MB"] = keptMb;
}

void encodePrompt(benchmark::State &state)
{
    const std::filesystem::path file = modelFile("tiny");
    // An empty path skips loading and leaves a default LoadResult for the check below.
    const speech::LoadResult loaded = file.empty() ? speech::LoadResult{} : speech::loadModel(file);
    if (!loaded) {
        state.SkipWithError("no tiny model");
        return;
    }
    const speech::Tokenizer tokenizer(loaded.model->vocabulary());
    const std::string text
        = " Parlio, Nimbo, Lustrin, Camille Dupré, Saint-Étienne, l'équipe « Océan », 2025, "
          "réunion de 10 h 30 à Besançon ; merci à Zoé, Chloé et Mathéo !";
    std::size_t tokens = 0;
    for (auto _ : state)
        tokens = tokenizer.encode(text).size();
    state.counters["tokens"] = double(tokens);
    // The count uses the std::string's size in bytes, not its characters.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

} // namespace

BENCHMARK_CAPTURE(loadModel, tiny_f16, std::string("tiny"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(loadModel, base_f16, std::string("base"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(loadModel, small_f16, std::string("small"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(encodePrompt)->Unit(benchmark::kMicrosecond);
