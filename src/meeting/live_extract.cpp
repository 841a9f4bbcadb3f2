// One stretch of a recording cut into a file of its own, at the recording's rate and channels.
#include "meeting/live_reuse.h"

#include "platform/aac_stretch.h"
#include "platform/audio_range_reader.h"
#include "platform/m4a_writer.h"

#include <QFile>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Frames read and encoded at a time, when the recording must be decoded.
constexpr qint64 blockFrames = 16384;
// What a decoded gap is encoded at again: it only has to be transcribed once.
constexpr int extractBitRate = 24000;

// A time in seconds as a whole frame at `rate`, truncated towards zero; +∞ stays the largest.
qint64 frameAt(double seconds, int rate)
{
    const double frames = seconds * rate;
    if (!(frames < double(std::numeric_limits<qint64>::max())))
        return std::numeric_limits<qint64>::max();
    return qint64(frames);
}

// Whether the copy went through with at least one frame: a recording that ends before `to`
// gives what it held, one that ends before `from` gives nothing worth a file.
bool copy(platform::AudioRangeReader &reader, platform::M4aWriter &writer, qint64 frames)
{
    std::vector<float> block(size_t(blockFrames) * size_t(reader.channels()));
    qint64 remaining = frames;
    while (remaining > 0) {
        const qint64 read = reader.read(block.data(), std::min(remaining, blockFrames));
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (!writer.write(block.data(), read))
            return false;
        remaining -= read;
    }
    return remaining < frames;
}

// The frames [first, last) of the stretch, `from` and `to` taken at `rate` and bounded by the
// recording's `length` when known; none when nothing is left.
std::optional<std::pair<qint64, qint64>> bounds(
    double from, double to, int rate, std::optional<qint64> length)
{
    // A time before the recording (or no time at all) starts it at its first frame.
    const qint64 first = frameAt(from > 0 ? from : 0.0, rate);
    if (!(to > 0))
        return std::nullopt;
    qint64 last = frameAt(to, rate);
    if (length)
        last = std::min(last, *length);
    if (last <= first)
        return std::nullopt;
    return std::pair{first, last};
}

// An AAC recording (what the meeting recorders write): its packets copied as they are. Encoding
// ten minutes again took seconds; copying them takes a few milliseconds. The extract then
// keeps the recording's bit rate, which is at most a few megabytes for a long gap.
bool copyPackets(platform::AacStretch &stretch, double from, double to, const QString &destination)
{
    const std::optional<std::pair<qint64, qint64>> frames
        = bounds(from, to, stretch.rate(), stretch.frames());
    if (!frames)
        return false;
    const bool copied = stretch.copy(frames->first, frames->second, destination);
    if (!copied)
        QFile::remove(destination);
    return copied;
}

} // namespace

bool LiveReuse::extract(const QString &source, double from, double to, const QString &destination)
{
    if (const std::unique_ptr<platform::AacStretch> stretch = platform::AacStretch::open(source))
        return copyPackets(*stretch, from, to, destination);
    std::unique_ptr<platform::AudioRangeReader> reader = platform::AudioRangeReader::open(source);
    if (!reader)
        return false;
    const int rate = reader->rate();
    if (rate <= 0)
        return false;
    const std::optional<std::pair<qint64, qint64>> frames = bounds(from, to, rate, reader->frames());
    if (!frames)
        return false;
    const auto [first, last] = *frames;

    QFile::remove(destination);
    std::unique_ptr<platform::M4aWriter> writer
        = platform::M4aWriter::create(destination, rate, reader->channels(), extractBitRate);
    bool copied = writer && reader->seek(first) && copy(*reader, *writer, last - first);
    if (writer)
        copied = writer->finish() && copied;
    writer.reset();
    if (!copied)
        QFile::remove(destination);
    return copied;
}
