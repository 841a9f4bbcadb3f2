#pragma once

#include "platform/ffmpeg_hold.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace platform {

// Converts mono float audio from one sample rate to another (FFmpeg's libswresample). Keeps
// the filter's state between calls, so a stream converted block by block sounds the same
// as converted whole. One thread at a time.
class RateConverter {
public:
    ~RateConverter();
    RateConverter(const RateConverter &) = delete;
    RateConverter &operator=(const RateConverter &) = delete;

    // Null when either rate is not positive or the library refuses.
    static std::unique_ptr<RateConverter> create(int fromRate, int toRate);

    int fromRate() const { return from_; }
    int toRate() const { return to_; }

    // Appends the converted samples of `count` input samples to `out`; false on failure
    // (nothing appended).
    bool convert(const float *samples, qsizetype count, std::vector<float> &out);
    // Appends the samples still held in the filter (the end of the stream).
    bool flush(std::vector<float> &out);

private:
    RateConverter(void *context, int from, int to);
    FfmpegHold hold_; // the libraries stay open while the filter exists
    void *context_;
    int from_;
    int to_;
};

} // namespace platform
