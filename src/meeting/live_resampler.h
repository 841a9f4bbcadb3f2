#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {
class RateConverter;
}

// The layout of interleaved float audio a capture delivers.
struct LiveFormat {
    int channels = 0;
    int rate = 0;
    friend bool operator==(const LiveFormat &, const LiveFormat &) = default;
};

// Turns a capture's audio into 16 kHz mono for slicing. One channel is taken as it is, two
// are averaged, three or more are added up and clipped to ±1 (a multi-channel capture of
// one voice comes out louder, never softer), then the rate is changed with the converter's
// state kept between calls. Samples that are not finite (a broken device) count as 0.
class LiveResampler {
public:
    ~LiveResampler();
    LiveResampler(const LiveResampler &) = delete;
    LiveResampler &operator=(const LiveResampler &) = delete;

    // Null when the format has no channel or no positive rate, or no converter can be made.
    static std::unique_ptr<LiveResampler> create(LiveFormat input);

    LiveFormat input() const { return input_; }
    // The samples of whole frames, interleaved, at 16 kHz mono; none when the converter fails.
    std::optional<std::vector<float>> convert(std::span<const float> interleaved);

    // The fold to one channel, at the input's rate.
    static std::vector<float> mono(std::span<const float> interleaved, int channels);

private:
    LiveResampler(LiveFormat input, std::unique_ptr<platform::RateConverter> converter);

    LiveFormat input_;
    std::unique_ptr<platform::RateConverter> converter_; // none at 16 kHz already
};
