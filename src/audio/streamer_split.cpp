// Where the streamer cuts the take, and the piece files it writes.
#include "audio/streamer.h"

#include "audio/capture/recorder.h"

#include "platform/folders.h"
#include "platform/m4a_writer.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 frame = 320; // 20 ms
constexpr qint64 quietRun = 15; // 300 ms of quiet frames make a pause
constexpr qint64 ignoredAtEnd = 10; // the last 200 ms may still be speech being cut
constexpr qint64 shortest = 8320; // 0.52 s

} // namespace

std::optional<qint64> Streamer::splitPoint(const std::vector<float> &samples, qint64 minAt, bool force)
{
    const auto n = static_cast<qint64>(samples.size());
    // 8320 samples make 26 frames; anything shorter never gets a split, forced or not.
    if (n < shortest)
        return std::nullopt;
    // Samples left over after the last whole frame are not measured and cannot be cut at.
    const qint64 frames = n / frame;
    std::vector<double> rms(static_cast<size_t>(frames));
    for (qint64 i = 0; i < frames; ++i) {
        double sum = 0;
        for (qint64 k = i * frame; k < (i + 1) * frame; ++k)
            sum += double(samples[size_t(k)]) * samples[size_t(k)];
        rms[size_t(i)] = std::sqrt(sum / frame);
    }
    std::vector<double> sorted = rms;
    // nth_element puts the middle value in place without a full sort: 7 s of audio is 350 frames,
    // and the median is element 175.
    std::nth_element(sorted.begin(), sorted.begin() + frames / 2, sorted.end());
    const double median = sorted[size_t(frames / 2)];

    // The search starts at the frame holding minAt (80000 samples is frame 250) and stops before
    // the last 10 frames.
    const qint64 start = minAt / frame;
    const qint64 last = frames - ignoredAtEnd;
    if (start >= last)
        return std::nullopt;
    // The quiet threshold scales with the take's own loudness (15% of the median), with a floor of
    // 0.004 for takes whose median is near zero.
    const double threshold = std::max(median * 0.15, 0.004);

    qint64 quiet = 0;
    for (qint64 i = start; i < last; ++i) {
        quiet = rms[size_t(i)] < threshold ? quiet + 1 : 0;
        // At the 15th quiet frame in a row, i is the run's last frame. For a run over frames 260
        // to 274, the cut is at frame 267, which is sample 85440.
        if (quiet == quietRun)
            return (i - 7) * frame; // the middle frame of the pause
    }
    if (!force)
        return std::nullopt;
    // Forced cut: the quietest searched frame wins. On a tie the earliest one is kept, since only
    // a strictly lower value replaces it.
    qint64 quietest = start;
    for (qint64 i = start + 1; i < last; ++i) {
        if (rms[size_t(i)] < rms[size_t(quietest)])
            quietest = i;
    }
    return quietest * frame;
}

std::optional<QString> Streamer::write(const std::vector<float> &samples)
{
    const QString folder = platform::folders::scratchDir();
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = QDir(folder).filePath(QStringLiteral("parlio-morceau-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".m4a"));
    const std::unique_ptr<platform::M4aWriter> writer = platform::M4aWriter::create(
        path, audio::Recorder::Settings::rate, audio::Recorder::Settings::channels);
    if (!writer)
        return std::nullopt;
    // finish() runs only after a successful write. On any failure the partial file is removed, so
    // no broken piece is left in the scratch folder.
    const bool written
        = writer->write(samples.data(), static_cast<qsizetype>(samples.size())) && writer->finish();
    if (!written) {
        QFile::remove(path);
        return std::nullopt;
    }
    return path;
}

Streamer::TakeReader Streamer::reading(const audio::Recorder &recorder)
{
    return [&recorder](qint64 from, qint64 to) { return recorder.pcm(from, to); };
}
