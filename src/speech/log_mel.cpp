#include "speech/log_mel.h"

#include "speech/matmul.h"
#include "speech/thread_pool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace speech {

namespace {

constexpr int framesPerTask = 96;
constexpr float silentLog = -10.0f; // log10 of the 1e-10 floor

// Rows 0..200: cos(2πkn/400); rows 201..401: sin(2πkn/400), each times the Hann window, so one
// matrix product gives the windowed transform of a block of frames.
std::vector<float> windowedBasis()
{
    std::vector<float> basis(std::size_t(2 * fftBins) * fftSize);
    for (int n = 0; n < fftSize; ++n) {
        const double hann = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * n / fftSize));
        for (int k = 0; k < fftBins; ++k) {
            // Exact angle reduction: k·n mod 400 keeps the argument small.
            const double angle = 2.0 * std::numbers::pi * double((k * n) % fftSize) / fftSize;
            basis[std::size_t(k) * fftSize + n] = float(hann * std::cos(angle));
            basis[std::size_t(fftBins + k) * fftSize + n] = float(hann * std::sin(angle));
        }
    }
    return basis;
}

struct FilterSpan {
    int first = 0;
    int last = -1;
};

std::vector<FilterSpan> filterSpans(std::span<const float> filters, int mels)
{
    std::vector<FilterSpan> spans(std::size_t(mels), FilterSpan{});
    for (int m = 0; m < mels; ++m) {
        const float *row = filters.data() + std::size_t(m) * fftBins;
        int first = 0, last = fftBins - 1;
        while (first <= last && row[first] == 0.0f)
            ++first;
        while (last >= first && row[last] == 0.0f)
            --last;
        spans[std::size_t(m)] = {first, last};
    }
    return spans;
}

} // namespace

std::vector<float> LogMel::window(int first, int count) const
{
    std::vector<float> out(std::size_t(mels) * count, 0.0f);
    const int stored = std::clamp(storedFrames - first, 0, count);
    const int silent = std::clamp(frames - first, 0, count) - stored;
    for (int m = 0; m < mels; ++m) {
        const auto row = out.begin() + std::ptrdiff_t(m) * count;
        if (stored > 0)
            std::copy_n(values.begin() + std::ptrdiff_t(m) * storedFrames + first, stored, row);
        std::fill_n(row + stored, std::max(silent, 0), silence);
    }
    return out;
}

LogMel logMelSpectrogram(
    ThreadPool &pool, std::span<const float> samples, std::span<const float> filters, int mels)
{
    static const std::vector<float> basis = windowedBasis();
    const WeightMatrix basisRows = WeightMatrix::f32(basis.data(), 2 * fftBins, fftSize);
    const auto spans = filterSpans(filters, mels);
    const long long n = static_cast<long long>(samples.size());

    LogMel mel;
    mel.mels = mels;
    mel.frames = int((n + windowSamples) / hopLength);
    mel.contentFrames = mel.frames - windowFrames;
    // Frames that start past the recording's end see only zeros: they are the floor, and are
    // neither computed nor stored (a 5 s dictation has about 3000 such frames of 3500).
    mel.storedFrames = int(std::min<long long>(mel.frames, (n + fftSize / 2 + hopLength - 1) / hopLength));
    mel.values.resize(std::size_t(mels) * mel.storedFrames);

    // Sample i of the padded signal: 200 reflected samples, the recording, then zeros.
    const auto padded = [&](long long i) -> float {
        long long j = i - fftSize / 2;
        if (j < 0)
            j = -j;
        return j < n ? samples[std::size_t(j)] : 0.0f;
    };

    // Two tasks per thread (a short dictation's few hundred frames keep every thread busy),
    // whole register tiles of frames, at most framesPerTask.
    const int stored = mel.storedFrames;
    int perTask = (stored + 2 * pool.threads() - 1) / (2 * pool.threads());
    perTask = std::clamp((perTask + 5) / 6 * 6, 6, framesPerTask);
    const int tasks = (stored + perTask - 1) / perTask;
    pool.run(tasks, [&](int task) {
        const int f0 = task * perTask, count = std::min(perTask, stored - f0);
        thread_local std::vector<float> frames, spectrum;
        frames.resize(std::size_t(framesPerTask) * fftSize);
        spectrum.resize(std::size_t(framesPerTask) * 2 * fftBins);
        for (int f = 0; f < count; ++f) {
            const long long start = static_cast<long long>(f0 + f) * hopLength;
            float *frame = frames.data() + std::size_t(f) * fftSize;
            if (start >= fftSize / 2 && start - fftSize / 2 + fftSize <= n)
                std::copy_n(samples.data() + (start - fftSize / 2), fftSize, frame);
            else
                for (int s = 0; s < fftSize; ++s)
                    frame[s] = padded(start + s);
        }
        matmulSerial(count, frames.data(), fftSize, basisRows, spectrum.data(), 2 * fftBins);
        float power[fftBins];
        for (int f = 0; f < count; ++f) {
            const float *x = spectrum.data() + std::size_t(f) * 2 * fftBins;
            for (int k = 0; k < fftBins; ++k)
                power[k] = x[k] * x[k] + x[fftBins + k] * x[fftBins + k];
            for (int m = 0; m < mels; ++m) {
                const float *row = filters.data() + std::size_t(m) * fftBins;
                float sum = 0;
                for (int k = spans[std::size_t(m)].first; k <= spans[std::size_t(m)].last; ++k)
                    sum += row[k] * power[k];
                mel.values[std::size_t(m) * stored + f0 + f] = std::log10(std::max(sum, 1e-10f));
            }
        }
    });

    // The top over the whole spectrogram: the silent frames are the floor, below every other.
    float top = silentLog;
    for (const float v : mel.values)
        top = std::max(top, v);
    const float floor = top - 8.0f;
    for (float &v : mel.values)
        v = (std::max(v, floor) + 4.0f) / 4.0f;
    mel.silence = (std::max(silentLog, floor) + 4.0f) / 4.0f;
    return mel;
}

} // namespace speech
