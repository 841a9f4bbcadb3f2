#include "meeting/live_audio.h"

#include "meeting/live_chunker.h"
#include "platform/m4a_writer.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace LiveAudio {

namespace {

// Samples handed to the encoder at a time: four of its frames.
constexpr size_t encoderPiece = 4096;

} // namespace

float gainFor(float peak)
{
    if (peak > 0.0005f && peak < 0.5f)
        return std::min(0.9f / peak, 12.0f);
    return 1.0f;
}

std::unique_ptr<SliceFile> SliceFile::create(const QString &path)
{
    QFile::remove(path);
    std::unique_ptr<platform::M4aWriter> file
        = platform::M4aWriter::create(path, LiveChunker::rate, 1, bitRate);
    if (!file) {
        QFile::remove(path);
        return nullptr;
    }
    return std::unique_ptr<SliceFile>(new SliceFile(path, std::move(file)));
}

SliceFile::SliceFile(QString path, std::unique_ptr<platform::M4aWriter> file)
    : path_(std::move(path))
    , file_(std::move(file))
{
}

SliceFile::~SliceFile()
{
    if (!finished_)
        discard();
}

void SliceFile::discard()
{
    file_.reset();
    QFile::remove(path_);
}

bool SliceFile::append(std::span<const float> samples)
{
    if (failed_ || finished_)
        return false;
    if (samples.empty())
        return true;
    for (const float sample : samples)
        peak_ = std::max(peak_, std::abs(sample));
    const float gain = gainFor(peak_);
    // In pieces: the writer keeps what it has not encoded yet in one buffer it shifts after
    // every frame, which a whole slice at once would make slow.
    for (size_t at = 0; at < samples.size() && !failed_; at += encoderPiece) {
        const std::span<const float> part = samples.subspan(at, std::min(encoderPiece, samples.size() - at));
        raised_.resize(part.size());
        std::transform(part.begin(), part.end(), raised_.begin(), [gain](float s) { return s * gain; });
        failed_ = !file_->write(raised_.data(), qsizetype(raised_.size()));
    }
    written_ += qsizetype(samples.size());
    return !failed_;
}

bool SliceFile::finish()
{
    if (finished_)
        return !failed_;
    finished_ = true;
    failed_ = failed_ || written_ == 0 || !file_->finish();
    if (failed_)
        discard();
    return !failed_;
}

} // namespace LiveAudio
