#pragma once

#include <cmath>
#include <vector>

namespace test_audio {

// A synthetic take at 16 kHz: "speech" is a 250 Hz tone at 0.3 (five whole periods per 20 ms frame), pauses
// are zeros.
class TakeSignal {
public:
    TakeSignal &speech(double seconds) { return tone(seconds, 0.3); }
    TakeSignal &pause(double seconds) { return tone(seconds, 0); }
    TakeSignal &tone(double seconds, double amplitude)
    {
        const auto n = static_cast<long>(std::lround(seconds * 16000));
        for (long i = 0; i < n; ++i, ++t_)
            samples.push_back(static_cast<float>(amplitude * std::sin(2 * M_PI * 250 * t_ / 16000.0)));
        return *this;
    }
    // Scales the 20 ms frame `index` to `amplitude` (a quieter spot in continuous speech).
    TakeSignal &soften(long index, double factor)
    {
        for (long k = index * 320; k < (index + 1) * 320 && k < long(samples.size()); ++k)
            samples[size_t(k)] = static_cast<float>(samples[size_t(k)] * factor);
        return *this;
    }

    std::vector<float> samples;

private:
    long t_ = 0;
};

} // namespace test_audio
