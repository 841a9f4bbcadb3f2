/*
 * Cuts a live mono track into slices. append() buffers the samples and measures each whole 0.1 s
 * block in turn, keeping the highest level and the run of quiet blocks. It cuts at the length
 * limit, or after the minimum length once enough quiet blocks follow one another. cut() takes only
 * the measured prefix, so an unmeasured tail starts the next slice. Time stamps anchor startTime_,
 * and one far from the end of the buffer closes the slice through closeGap(). closeGap() and
 * flush() measure the tail first, so their cut takes everything.
 */
#include "meeting/live_chunker.h"

#include "audio/capture/device_recorder.h"

#include <algorithm>
#include <cmath>

namespace {

// Farther than this from where the buffered audio ends, a time stamp means a gap.
constexpr double gapSeconds = 1.0;
// A gap keeps the buffered audio as a slice of its own only from this length on.
constexpr qsizetype shortestGapSlice = 2 * LiveChunker::rate;

} // namespace

float LiveChunker::level(std::span<const float> samples)
{
    return audio::DeviceRecorder::levelOf(samples);
}

void LiveChunker::reset()
{
    samples_.clear();
    startTime_.reset();
    scanned_ = 0;
    peak_ = 0;
    quiet_ = 0;
}

std::vector<LiveCut> LiveChunker::append(
    std::span<const float> samples, std::optional<double> time, double now)
{
    std::vector<LiveCut> cuts;
    if (!startTime_) {
        startTime_ = time.value_or(now);
    } else if (time) {
        // Where the buffer should end on the host clock. For example, a start of 100 with 32000
        // buffered samples gives 102, so a time of 103.5 is a gap.
        const double expected = *startTime_ + double(samples_.size()) / rate;
        if (std::abs(*time - expected) > gapSeconds) {
            if (std::optional<LiveCut> gap = closeGap())
                cuts.push_back(std::move(*gap));
            startTime_ = time;
        } else if (samples_.empty()) {
            // With nothing buffered after a cut, the reported time replaces the carried-over start
            // even when it is close, since no sample depends on the old one.
            startTime_ = time;
        }
    }
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    // Only whole 1600-sample blocks are measured; a shorter remainder waits for the next append or
    // for measureRest().
    while (qsizetype(samples_.size()) - scanned_ >= blockSamples) {
        const float blockLevel
            = level(std::span<const float>(samples_).subspan(size_t(scanned_), blockSamples));
        scanned_ += blockSamples;
        peak_ = std::max(peak_, blockLevel);
        // Counts consecutive quiet blocks; a louder block starts the count over. With pauseBlocks
        // at 3, a cut needs 0.3 s of quiet in a row.
        quiet_ = blockLevel < pause ? quiet_ + 1 : 0;
        const double seconds = double(scanned_) / rate;
        // The length counts measured samples only; after a cut, scanned_ is back at 0, so the loop
        // goes on measuring the rest from its start.
        if (seconds >= maxSeconds)
            cuts.push_back(cut(QStringLiteral("30 s")));
        else if (seconds >= minSeconds && quiet_ >= pauseBlocks)
            cuts.push_back(cut(QStringLiteral("pause")));
    }
    return cuts;
}

void LiveChunker::measureRest()
{
    if (scanned_ < qsizetype(samples_.size()))
        peak_ = std::max(peak_, level(std::span<const float>(samples_).subspan(size_t(scanned_))));
    scanned_ = qsizetype(samples_.size());
}

std::optional<LiveCut> LiveChunker::closeGap()
{
    // Under 2 s (32000 samples) the buffer is thrown away rather than cut; only a non-empty buffer
    // counts as dropped.
    if (qsizetype(samples_.size()) < shortestGapSlice) {
        if (!samples_.empty())
            ++dropped_;
        reset();
        return std::nullopt;
    }
    measureRest();
    return cut(QStringLiteral("trou"));
}

std::optional<LiveCut> LiveChunker::flush()
{
    if (samples_.empty())
        return std::nullopt;
    measureRest();
    return cut(QStringLiteral("fin"));
}

LiveCut LiveChunker::cut(const QString &reason)
{
    LiveCut slice;
    slice.samples.assign(samples_.begin(), samples_.begin() + scanned_);
    samples_.erase(samples_.begin(), samples_.begin() + scanned_);
    slice.start = startTime_.value_or(0);
    if (startTime_)
        *startTime_ += double(scanned_) / rate;
    slice.peak = peak_;
    slice.silent = peak_ < silence;
    slice.reason = reason;
    scanned_ = 0;
    peak_ = 0;
    quiet_ = 0;
    return slice;
}
