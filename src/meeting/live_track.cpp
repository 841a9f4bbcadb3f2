#include "meeting/live_track.h"

#include "audio/capture/serial_worker.h"
#include "meeting/live_audio.h"
#include "platform/timeline.h"

#include <QDir>

#include <algorithm>
#include <cmath>

LiveTrack::LiveTrack(QString who, QString slug, QString folder, double meetingStart, float silence,
    platform::Timeline *timeline)
    : who_(std::move(who))
    , slug_(std::move(slug))
    , folder_(std::move(folder))
    , origin_(meetingStart)
    , timeline_(timeline ? *timeline : platform::Timeline::shared())
    , worker_(std::make_unique<audio::SerialWorker>())
{
    chunker_.silence = silence;
}

LiveTrack::~LiveTrack()
{
    stop();
    worker_->stop();
}

QString LiveTrack::label() const
{
    return QStringLiteral("parlio.direct.") + slug_;
}

double LiveTrack::hostNow() const
{
    return double(timeline_.nowMs()) / 1000.0;
}

void LiveTrack::feed(std::span<const float> samples, int channels, int rate, std::optional<double> pts)
{
    std::lock_guard lock(lock_);
    if (stopped_ || paused_ || failed_ || samples.empty())
        return;
    if (channels <= 0 || rate <= 0 || samples.size() % size_t(channels) != 0) {
        if (++unreadable_ >= unreadableLimit && !failed_)
            failLocked();
        return;
    }
    unreadable_ = 0;
    std::optional<double> time;
    if (pts && std::isfinite(*pts)) {
        const double last = lastPts_.value_or(*pts);
        const bool steady = anchor_ && last <= *pts && *pts - last <= anchorJump;
        if (!steady)
            anchor_ = std::pair{hostNow(), *pts};
        lastPts_ = pts;
        time = anchor_->first + (*pts - anchor_->second);
    }
    pushLocked(samples, channels, rate, time);
}

void LiveTrack::pushLocked(std::span<const float> samples, int channels, int rate, std::optional<double> time)
{
    if (stopped_ || paused_ || failed_ || samples.empty())
        return;
    const LiveFormat format{channels, rate};
    if (!resampler_ || resampler_->input() != format)
        resampler_ = LiveResampler::create(format);
    std::optional<std::vector<float>> mono;
    if (resampler_)
        mono = resampler_->convert(samples);
    if (!mono) {
        failLocked();
        return;
    }
    if (mono->empty())
        return;
    for (LiveCut &cut : chunker_.append(*mono, time, hostNow()))
        handleLocked(std::move(cut));
}

void LiveTrack::failLocked()
{
    failed_ = true;
    if (onFailure) {
        worker_->post([this] {
            if (!stopped())
                onFailure();
        });
    }
}

void LiveTrack::handleLocked(LiveCut cut)
{
    const double start = std::max(0.0, cut.start - origin_);
    const double seconds = double(cut.samples.size()) / LiveChunker::rate;
    if (cut.silent) {
        if (onSilent) {
            worker_->post([this, start, seconds, peak = cut.peak] {
                if (!stopped())
                    onSilent(start, seconds, peak);
            });
        }
        return;
    }
    ++count_;
    LiveChunk chunk{QDir(folder_).filePath(QStringLiteral("%1-%2.m4a").arg(slug_).arg(count_)), start,
        seconds, who_, cut.peak, cut.reason};
    worker_->post([this, chunk = std::move(chunk), samples = std::move(cut.samples)]() mutable {
        if (stopped())
            return;
        if (LiveAudio::write(std::move(samples), chunk.path) && onChunk)
            onChunk(chunk);
    });
}

void LiveTrack::dropStateLocked()
{
    chunker_.reset();
    resampler_.reset();
    anchor_.reset();
    lastPts_.reset();
}

void LiveTrack::setPaused(bool paused)
{
    std::lock_guard lock(lock_);
    if (paused == paused_)
        return;
    paused_ = paused;
    dropStateLocked();
}

void LiveTrack::resetFailure()
{
    std::lock_guard lock(lock_);
    failed_ = false;
    unreadable_ = 0;
    dropStateLocked();
}

void LiveTrack::stop()
{
    std::lock_guard lock(lock_);
    stopped_ = true;
}

bool LiveTrack::stopped()
{
    std::lock_guard lock(lock_);
    return stopped_;
}

bool LiveTrack::failed()
{
    std::lock_guard lock(lock_);
    return failed_;
}

qsizetype LiveTrack::bufferedSamples()
{
    std::lock_guard lock(lock_);
    return chunker_.buffered();
}

void LiveTrack::finishForTest()
{
    {
        std::lock_guard lock(lock_);
        if (std::optional<LiveCut> last = chunker_.flush())
            handleLocked(std::move(*last));
    }
    worker_->drain();
}

void LiveTrack::drainForTest()
{
    worker_->drain();
}
