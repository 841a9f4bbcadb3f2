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
    const int available = std::clamp(frames - first, 0, count);
    for (int m = 0; m < mels; ++m)
        std::copy_n(values.begin() + std::ptrdiff_t(m) * frames + first, available,
            out.begin() + std::ptrdiff_t(m) * count);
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
    mel.values.assign(std::size_t(mels) * mel.frames, silentLog);

    // Sample i of the padded signal: 200 reflected samples, the recording, then zeros.
    const auto padded = [&](long long i) -> float {
        long long j = i - fftSize / 2;
        if (j < 0)
            j = -j;
        return j < n ? samples[std::size_t(j)] : 0.0f;
    };
    // Frames that start past the recording's end see only zeros: their value is the floor.
    const int audibleFrames
        = int(std::min<long long>(mel.frames, (n + fftSize / 2 + hopLength - 1) / hopLength));

    const int tasks = (audibleFrames + framesPerTask - 1) / framesPerTask;
    pool.run(tasks, [&](int task) {
        const int f0 = task * framesPerTask, count = std::min(framesPerTask, audibleFrames - f0);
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
                mel.values[std::size_t(m) * mel.frames + f0 + f] = std::log10(std::max(sum, 1e-10f));
            }
        }
    });

    const float top = *std::max_element(mel.values.begin(), mel.values.end());
    const float floor = top - 8.0f;
    for (float &v : mel.values)
        v = (std::max(v, floor) + 4.0f) / 4.0f;
    return mel;
}

} // namespace speech
