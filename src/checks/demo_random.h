#pragma once

#include <QtGlobal>

namespace checks {

// The demonstration history's pseudo-random numbers: a 64-bit linear congruential state
// whose top 53 bits make each number, so that every run draws the same sequence.
class DemoRandom {
public:
    static constexpr quint64 seed = 20260927;

    explicit DemoRandom(quint64 state = seed)
        : state_(state)
    {
    }

    // The next number, in [0, 1).
    double next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state_ >> 11) * 0x1.0p-53;
    }

private:
    quint64 state_;
};

} // namespace checks
