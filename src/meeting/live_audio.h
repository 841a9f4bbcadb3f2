#pragma once

#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace platform {
class M4aWriter;
}

// Writes live slices as small m4a files (AAC, 16 kHz mono) with their level raised.
namespace LiveAudio {

// The slices' bit rate. Encoding is most of the wait between a slice's cut and its lines, and
// FFmpeg's AAC encoder spends far less on fewer bits: a 21 s slice takes about 2.6 times less
// at 32 kbit/s than at 64. Lower still, at 24 kbit/s, its first frames ring (four times the
// error of 64 kbit/s over the first quarter second of speech); from 32 kbit/s on they are as
// faithful as at 64, and speech is recognised no worse.
constexpr int bitRate = 32000;

// What the samples are multiplied by: quiet speech (peak between 0.0005 and 0.5) is raised
// towards a peak of 0.9, never by more than 12 times; loud audio and near-silence stay.
float gainFor(float peak);

// One slice file written while the slice is still being heard, so that once it is cut only
// its last fraction of a second is left to encode. The level is raised by the gain of the
// highest peak heard so far, never of one still to come: a louder passage lowers the gain
// from there on, and nothing written is ever pushed past 0.9. One thread at a time.
class SliceFile {
public:
    // Creates (or replaces) the file at `path`; null when it cannot be made.
    static std::unique_ptr<SliceFile> create(const QString &path);
    // A file not finished is removed.
    ~SliceFile();
    SliceFile(const SliceFile &) = delete;
    SliceFile &operator=(const SliceFile &) = delete;

    // Appends 16 kHz mono samples; false once the file cannot be written.
    bool append(std::span<const float> samples);
    // Closes the file, complete; false, and the file removed, when it holds nothing or
    // could not be written.
    bool finish();

    const QString &path() const { return path_; }

private:
    SliceFile(QString path, std::unique_ptr<platform::M4aWriter> file);
    void discard();

    QString path_;
    std::unique_ptr<platform::M4aWriter> file_;
    std::vector<float> raised_;
    float peak_ = 0;
    qsizetype written_ = 0;
    bool failed_ = false;
    bool finished_ = false;
};

} // namespace LiveAudio
