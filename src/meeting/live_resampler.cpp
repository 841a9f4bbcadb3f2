/*
 * Folds interleaved capture audio to one channel and, when the capture is not already at the
 * chunker's rate, passes it through a rate converter that lives as long as the resampler, so its
 * state carries from one buffer to the next. create() checks the format and builds the converter
 * once. convert() runs mono() and then the converter.
 */
#include "meeting/live_resampler.h"

#include "meeting/live_chunker.h"
#include "platform/rate_converter.h"

#include <algorithm>
#include <cmath>

namespace {

float finite(float sample)
{
    return std::isfinite(sample) ? sample : 0.0f;
}

} // namespace

LiveResampler::LiveResampler(LiveFormat input, std::unique_ptr<platform::RateConverter> converter)
    : input_(input)
    , converter_(std::move(converter))
{
}

LiveResampler::~LiveResampler() = default;

std::unique_ptr<LiveResampler> LiveResampler::create(LiveFormat input)
{
    // A zero or negative channel count or rate gives no resampler, and LiveTrack then fails the
    // track instead of dividing by the channel count in mono().
    if (input.channels <= 0 || input.rate <= 0)
        return nullptr;
    std::unique_ptr<platform::RateConverter> converter;
    if (input.rate != LiveChunker::rate) {
        converter = platform::RateConverter::create(input.rate, LiveChunker::rate);
        if (!converter)
            return nullptr;
    }
    return std::unique_ptr<LiveResampler>(new LiveResampler(input, std::move(converter)));
}

std::vector<float> LiveResampler::mono(std::span<const float> interleaved, int channels)
{
    // Only whole frames are folded: 7 samples at 2 channels give 3 frames, and the last sample is
    // ignored.
    const size_t frames = channels > 0 ? interleaved.size() / size_t(channels) : 0;
    std::vector<float> out(frames);
    for (size_t f = 0; f < frames; ++f) {
        const float *frame = interleaved.data() + f * size_t(channels);
        if (channels == 1) {
            out[f] = finite(frame[0]);
        } else if (channels == 2) {
            out[f] = (finite(frame[0]) + finite(frame[1])) * 0.5f;
        } else {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += finite(frame[c]);
            // Clipping keeps the sum in range: three channels at 0.6 add up to 1.8 and come out as
            // 1.0.
            out[f] = std::clamp(sum, -1.0f, 1.0f);
        }
    }
    return out;
}

std::optional<std::vector<float>> LiveResampler::convert(std::span<const float> interleaved)
{
    std::vector<float> folded = mono(interleaved, input_.channels);
    if (!converter_)
        return folded;
    std::vector<float> out;
    // Room is reserved for the output rate's share plus slack. For example, 4800 samples at 48 kHz
    // reserve 1600 + 64, and the converter may still grow the vector.
    out.reserve(folded.size() * LiveChunker::rate / size_t(input_.rate) + 64);
    if (!converter_->convert(folded.data(), qsizetype(folded.size()), out))
        return std::nullopt;
    return out;
}
