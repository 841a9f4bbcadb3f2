// The log-mel spectrogram on known signals: a pure tone lands in the filter over its
// frequency, frame counts follow the padding, and the normalisation bounds hold.
#include "speech/log_mel.h"
#include "speech/thread_pool.h"
#include "synthetic/synthetic_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace speech;

namespace {

std::vector<float> tone(double hertz, int samples, float amplitude = 0.5f)
{
    std::vector<float> out(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        out[std::size_t(i)] = amplitude * float(std::sin(2 * std::numbers::pi * hertz * i / sampleRate));
    return out;
}

// The mel filter whose weight on `bin` is largest.
int filterOver(const std::vector<float> &filters, int bin)
{
    int best = 0;
    for (int m = 0; m < 80; ++m)
        if (filters[std::size_t(m) * fftBins + bin] > filters[std::size_t(best) * fftBins + bin])
            best = m;
    return best;
}

} // namespace

TEST(LogMel, AToneLightsTheFilterOverItsFrequency)
{
    ThreadPool pool(2);
    const auto filters = synthetic::slaneyMelFilters(80);
    for (const double hertz : {440.0, 1000.0, 3000.0}) {
        const LogMel mel = logMelSpectrogram(pool, tone(hertz, sampleRate), filters, 80);
        const int frame = 50; // well inside the tone
        int loudest = 0;
        for (int m = 1; m < 80; ++m)
            if (mel.at(m, frame) > mel.at(loudest, frame))
                loudest = m;
        // 40 Hz per DFT bin.
        EXPECT_EQ(loudest, filterOver(filters, int(std::lround(hertz / 40.0)))) << hertz;
        // The tone's frame is the spectrogram's top value: (top + 4) / 4 after normalisation.
        EXPECT_LE(*std::max_element(mel.values.begin(), mel.values.end()), mel.at(loudest, frame) + 1e-6f);
    }
}

TEST(LogMel, ToneEnergyMatchesTheDftByHand)
{
    // A 1 kHz tone of amplitude a falls exactly on bin 25; with the periodic Hann window its
    // power there is (a · 400/4)² ... before the mel weights. Check the top value through the
    // normalisation: x = log10(Σ_bins w·P), normalised (x + 4)/4.
    ThreadPool pool(1);
    const auto filters = synthetic::slaneyMelFilters(80);
    const float a = 0.5f;
    const LogMel mel = logMelSpectrogram(pool, tone(1000.0, sampleRate, a), filters, 80);
    // Hann-windowed sine on an exact bin: X[25] = a·N/4 (window mean 1/2, sine half), and the
    // neighbours 24 and 26 get half of that.
    const double peak = std::pow(a * 400 / 4.0, 2), side = std::pow(a * 400 / 8.0, 2);
    const int m = filterOver(filters, 25);
    const double energy = filters[std::size_t(m) * fftBins + 24] * side
        + filters[std::size_t(m) * fftBins + 25] * peak + filters[std::size_t(m) * fftBins + 26] * side;
    EXPECT_NEAR(mel.at(m, 50), (std::log10(energy) + 4) / 4, 1e-4);
}

TEST(LogMel, FramesCoverTheInputAndAFullWindowOfSilence)
{
    ThreadPool pool(2);
    const auto filters = synthetic::slaneyMelFilters(80);
    for (const int samples : {0, 100, 16000, 16159, 480000 + 321}) {
        const LogMel mel = logMelSpectrogram(pool, tone(200.0, samples), filters, 80);
        EXPECT_EQ(mel.frames, (samples + windowSamples) / hopLength) << samples;
        EXPECT_EQ(mel.contentFrames, samples / hopLength) << samples;
        const float top = *std::max_element(mel.values.begin(), mel.values.end());
        const float bottom = *std::min_element(mel.values.begin(), mel.values.end());
        EXPECT_GE(bottom, top - 2.0f - 1e-6f) << samples; // the 8-decade floor, divided by 4
        // Only the frames that see the recording are stored; the silence after them is the
        // floor: 8 decades under the top, or log10 of 1e-10.
        EXPECT_EQ(mel.storedFrames, std::min(mel.frames, (samples + 200 + 159) / hopLength)) << samples;
        EXPECT_FLOAT_EQ(mel.silence, std::max(top - 2.0f, (-10.0f + 4.0f) / 4.0f)) << samples;
        EXPECT_LE(mel.silence, bottom) << samples;
        EXPECT_EQ(mel.at(79, mel.frames - 1), mel.silence) << samples;
    }
}

TEST(LogMel, WindowIsZeroPastTheEnd)
{
    ThreadPool pool(1);
    const auto filters = synthetic::slaneyMelFilters(80);
    const LogMel mel = logMelSpectrogram(pool, tone(500.0, 8000), filters, 80);
    const std::vector<float> window = mel.window(mel.frames - 10, 30);
    EXPECT_EQ(window.size(), std::size_t(80 * 30));
    EXPECT_EQ(window[9], mel.at(0, mel.frames - 1));
    EXPECT_EQ(window[9], mel.silence);
    EXPECT_EQ(window[10], 0.0f);
    EXPECT_EQ(window[std::size_t(79 * 30 + 29)], 0.0f);

    const int last = mel.storedFrames - 1;
    const std::vector<float> across = mel.window(last, 4);
    for (int m = 0; m < 80; ++m) {
        EXPECT_EQ(across[std::size_t(m * 4)], mel.values[std::size_t(m) * mel.storedFrames + last]) << m;
        for (int f = 1; f < 4; ++f)
            EXPECT_EQ(across[std::size_t(m * 4 + f)], mel.silence) << m;
    }
}
