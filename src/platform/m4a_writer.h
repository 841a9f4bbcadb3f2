#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Writes AAC-LC in an MP4 container (an .m4a file) with FFmpeg's native encoder, from float
// samples, channels interleaved. The file is complete once finish() returned (or the writer
// was destroyed, which finishes it). One thread at a time.
class M4aWriter {
public:
    ~M4aWriter();
    M4aWriter(const M4aWriter &) = delete;
    M4aWriter &operator=(const M4aWriter &) = delete;

    // How the file is laid out. Whole: one index written at the end (the smallest file, but
    // unreadable when the program dies before finish()). Fragmented: an index per second of
    // audio, so a file cut short by a crash still reads back up to its last second; about
    // 4 % larger. Long recordings (meetings) are fragmented.
    enum class Layout { Whole, Fragmented };

    // The bit rate of a meeting's two recordings (16 kHz mono speech, hours long, each sent
    // whole to be transcribed): two hours fit in 22 MB instead of 58 MB at the default.
    // Below 32 kbit/s FFmpeg's encoder rings on a file's first quarter second only (the
    // first 4096 samples decode 0.79 off the source against 0.19 at 64 kbit/s); a meeting
    // file starts before anyone speaks, and its transcripts come out the same.
    static constexpr int meetingBitRate = 24000;

    // Creates (or replaces) the file; null when it cannot be created or the encoder refuses
    // the rate or channel count. `bitRate` 0 picks 64 kbit/s per channel: FFmpeg's encoder
    // rings audibly on the first frames of a 16 kHz take below that.
    static std::unique_ptr<M4aWriter> create(
        const QString &path, int rate, int channels, int bitRate = 0, Layout layout = Layout::Whole);

    // Appends `frames` frames; false once encoding or writing failed (the file is then
    // still finished, with what came before).
    bool write(const float *samples, qsizetype frames);
    // Encodes what is buffered and writes the trailer. Later calls do nothing.
    bool finish();

    int rate() const;
    int channels() const;

private:
    struct Impl;
    explicit M4aWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

// What a file holds, as its container says: the codec's short name ("aac"), rate, channel
// count and duration in seconds (the edit list honoured, so an encoder's priming samples do
// not count).
struct AudioFileFacts {
    QString codec;
    int rate = 0;
    int channels = 0;
    double seconds = 0;
};

std::optional<AudioFileFacts> probeAudioFile(const QString &path);

} // namespace platform
