#pragma once

#include <chrono>

namespace platform {

// Keeps the FFmpeg libraries loaded while it exists. Loading them maps some 130 libraries
// (about 22 MB of an idle program once a recording has used them); a resting Parlio does not
// need them, so once the last hold has ended and no new one came for `rest`, they are closed
// again (the rest timed on platform::Timeline, the closing done on a worker), and the next
// hold opens them anew. Every
// object that keeps FFmpeg state (an encoder, a resampler, an open file) keeps a hold for
// its lifetime. Any thread.
class FfmpegHold {
public:
    FfmpegHold();
    ~FfmpegHold();
    FfmpegHold(const FfmpegHold &) = delete;
    FfmpegHold &operator=(const FfmpegHold &) = delete;

    // Whether the libraries are usable (false when missing; callers then fail as they would
    // on an unreadable file).
    bool ok() const { return ok_; }

    static constexpr std::chrono::seconds rest{30};

private:
    bool ok_ = false;
};

} // namespace platform
