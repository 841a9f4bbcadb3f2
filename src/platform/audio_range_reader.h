#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Reads an audio file (AAC in m4a, WAV, anything FFmpeg reads) from a chosen frame on, block
// by block, as 32-bit float samples at the file's own rate with its own channels interleaved.
// Memory stays that of one decoded packet whatever the file's length. One thread at a time.
class AudioRangeReader {
public:
    ~AudioRangeReader();
    AudioRangeReader(const AudioRangeReader &) = delete;
    AudioRangeReader &operator=(const AudioRangeReader &) = delete;

    // Null when the file is missing, unreadable or holds no audio.
    static std::unique_ptr<AudioRangeReader> open(const QString &path);

    int rate() const;
    int channels() const;
    // The length in frames as the container says it (an encoder's priming not counted);
    // none when the container does not say.
    std::optional<qint64> frames() const;

    // The length found by walking the packets to the end without decoding them, for a file
    // whose container does not say it (a fragmented recording cut short). Only before the
    // first read; none when the packets carry no timing.
    std::optional<qint64> countFrames();

    // The next read starts at `frame` exactly (frames counted from the file's start).
    // Only before the first read. False when the file cannot be positioned.
    bool seek(qint64 frame);

    // Up to `count` frames into `out` (room for count × channels() samples): the number
    // read, 0 once the audio has ended (a damaged or cut tail ends it too), −1 on a failure.
    qint64 read(float *out, qint64 count);

private:
    struct Impl;
    explicit AudioRangeReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

} // namespace platform
