/*
 * Turns one side's capture into slice files. feed() ties presentation times to the host clock, and
 * pushLocked() resamples and hands the 16 kHz audio to the chunker, whose cuts either drop the
 * slice (silent) or close its file. This runs on the caller's thread under the lock, while every
 * file operation and callback is posted to the serial worker, which alone touches file_ and checks
 * stopped() before acting, so a stop reaches work already queued. Audio is streamed into the open
 * slice once the chunker calls it loud, so a cut only has the tail left to write.
 */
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
    , worker_(std::make_unique<audio::SerialWorker>(label().toStdString()))
{
    chunker_.silence = silence;
}

LiveTrack::~LiveTrack()
{
    // stop() runs first so that tasks still queued see stopped_ and skip writing; only then is the
    // worker ended.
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
    // A readable buffer resets the count, so only unreadable buffers in a row fail the track.
    unreadable_ = 0;
    std::optional<double> time;
    if (pts && std::isfinite(*pts)) {
        // Host time is the anchor's host time plus (pts − the anchor's pts). The anchor holds
        // while presentation times move forward by at most 60 s; a backward step or a bigger jump
        // re-anchors at now. For example, anchored at (100, 5.0), pts 7.5 is timed 102.5 s, while
        // pts 90 right after 7.5 re-anchors.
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
    // The resampler is rebuilt whenever the format changes, which loses the converter's state. A
    // format that cannot be converted fails the track just like a failed conversion.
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
    // Comparing the chunker's drop count before and after the append tells whether it gave up the
    // slice being heard, so that slice's file is dropped before any cut is handled.
    const int dropped = chunker_.dropped();
    std::vector<LiveCut> cuts = chunker_.append(*mono, time, hostNow());
    // A gap may give up the slice being heard before anything else happens.
    if (chunker_.dropped() != dropped)
        dropSliceLocked();
    for (LiveCut &cut : cuts)
        handleLocked(std::move(cut));
    streamLocked();
}

void LiveTrack::streamLocked()
{
    const std::span<const float> measured = chunker_.measured();
    // Nothing is streamed until the chunker calls the slice loud, and only samples past sent_ are
    // posted, so each sample reaches the file once.
    if (!chunker_.loud() || measured.size() <= sent_)
        return;
    openSliceLocked();
    // The task takes its own copy of the samples because it runs later on the worker, outside the
    // lock.
    worker_->post([this, samples = std::vector<float>(measured.begin() + ptrdiff_t(sent_), measured.end())] {
        // A stop or a failed write discards the file; the later appends and the cut then find no
        // file and give no chunk.
        if (file_ && (stopped() || !file_->append(samples)))
            file_.reset();
    });
    sent_ = measured.size();
}

void LiveTrack::openSliceLocked()
{
    if (slicePath_)
        return;
    // The name uses the next count: with two slices handed over so far it is "<slug>-3.m4a".
    // count_ only rises at a cut, so a dropped slice's name is used again.
    slicePath_ = QDir(folder_).filePath(QStringLiteral("%1-%2.m4a").arg(slug_).arg(count_ + 1));
    // Only the path is set here; the worker creates the file, and skips it once the track is
    // stopped.
    worker_->post(
        [this, path = *slicePath_] { file_ = stopped() ? nullptr : LiveAudio::SliceFile::create(path); });
}

void LiveTrack::dropSliceLocked()
{
    // sent_ is reset even when no slice is open, so the next slice streams from its own first
    // sample.
    sent_ = 0;
    if (!slicePath_)
        return;
    slicePath_.reset();
    worker_->post([this] { file_.reset(); });
}

void LiveTrack::failLocked()
{
    failed_ = true;
    // No audio comes until the failure is cleared, which starts a fresh slice.
    dropSliceLocked();
    // Posting the callback makes it run on the worker after the tasks queued before it, and not at
    // all after a stop.
    if (onFailure) {
        worker_->post([this] {
            if (!stopped())
                onFailure();
        });
    }
}

void LiveTrack::handleLocked(LiveCut cut)
{
    // The cut's start is on the host clock; subtracting the meeting start gives meeting seconds,
    // floored at 0 for audio timed before the start. At 16 kHz, 24000 samples last 1.5 s.
    const double start = std::max(0.0, cut.start - origin_);
    const double seconds = double(cut.samples.size()) / LiveChunker::rate;
    if (cut.silent) {
        dropSliceLocked();
        if (onSilent) {
            worker_->post([this, start, seconds, peak = cut.peak] {
                if (!stopped())
                    onSilent(start, seconds, peak);
            });
        }
        return;
    }
    openSliceLocked();
    // count_ rises only when a slice is handed over, after its path was already built from count_
    // + 1.
    ++count_;
    LiveChunk chunk{*slicePath_, start, seconds, who_, cut.peak, cut.reason};
    // What the worker has not been given yet: the blocks measured since the last hand-over.
    std::vector<float> tail(
        cut.samples.begin() + ptrdiff_t(std::min(sent_, cut.samples.size())), cut.samples.end());
    // Clearing the path and sent_ before posting lets the next slice open its own file while the
    // worker is still finishing this one.
    slicePath_.reset();
    sent_ = 0;
    worker_->post([this, chunk = std::move(chunk), tail = std::move(tail)] {
        // Taking file_ out leaves it empty for the next slice's open, and this file is destroyed
        // at the end of the task whether or not it finished.
        const std::unique_ptr<LiveAudio::SliceFile> file = std::move(file_);
        if (!file || stopped())
            return;
        // onChunk runs only when both the tail and the finish succeed; otherwise the slice is lost
        // without a callback.
        if (file->append(tail) && file->finish() && onChunk)
            onChunk(chunk);
    });
}

void LiveTrack::dropStateLocked()
{
    dropSliceLocked();
    // Resetting the chunker, the resampler and the anchor makes audio after a pause or a failure
    // start a new slice with fresh timing.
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
    if (stopped_)
        return;
    stopped_ = true;
    dropSliceLocked();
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
        // The flushed audio is handled as a last cut under the lock, like any other cut. The drain
        // runs after the lock is released because worker tasks call stopped(), which takes the
        // same lock.
        if (std::optional<LiveCut> last = chunker_.flush())
            handleLocked(std::move(*last));
    }
    worker_->drain();
}

void LiveTrack::drainForTest()
{
    worker_->drain();
}
