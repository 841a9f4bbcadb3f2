#pragma once

#include "meeting/live_chunk.h"
#include "meeting/live_chunker.h"
#include "meeting/live_resampler.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace audio {
class SerialWorker;
}
namespace LiveAudio {
class SliceFile;
}
namespace platform {
class Timeline;
}

// One side of a call ("Toi" or "Participants") turned into slices for the live transcript:
// audio in any float layout is converted to 16 kHz mono, cut by a LiveChunker, and each
// slice that is not silent is written to "<slug>-<n>.m4a" in the track's folder on the
// track's own worker, which also makes every callback, in slice order. A slice is encoded
// while it is heard, from the moment it can no longer turn out silent, so that its cut
// leaves only the last tenth of a second to encode; a slice given up before its cut (a
// pause, a stop, a failure, a short stretch before a gap) leaves no file.
//
// Times inside a track are seconds on the monotonic host clock (platform::Timeline, which
// does not run during suspend); slices leave it in seconds from the meeting start.
// Every field is guarded by lock(); feed() takes it, pushLocked() expects it held.
class LiveTrack {
public:
    // `meetingStart`: the meeting's start on the same monotonic clock (a wall-clock change
    // between the start and now must not move the slices).
    LiveTrack(QString who, QString slug, QString folder, double meetingStart, float silence,
        platform::Timeline *timeline = nullptr);
    // Stops the track: slices still queued are not written.
    ~LiveTrack();
    LiveTrack(const LiveTrack &) = delete;
    LiveTrack &operator=(const LiveTrack &) = delete;

    // The worker's name, "parlio.direct.<slug>".
    QString label() const;
    std::mutex &lock() { return lock_; }
    // The host clock, in seconds.
    double hostNow() const;

    // A capture's buffer, interleaved, with its presentation time in seconds when it has
    // one; any thread. A buffer without channels, without a rate or with a partial frame is
    // unreadable: the fifth in a row fails the track.
    void feed(std::span<const float> samples, int channels, int rate, std::optional<double> pts);
    // A buffer already timed on the host clock (or not at all); lock held by the caller.
    void pushLocked(std::span<const float> samples, int channels, int rate, std::optional<double> time);

    // Pausing or resuming drops the partial slice, the converter and the time anchor.
    void setPaused(bool paused);
    // Clears a failure (before the capture is opened again).
    void resetFailure();
    // Final: no audio is taken, queued slices are skipped and the one being written is
    // removed.
    void stop();
    bool stopped();
    bool failed();

    // Set before audio flows; called on the track's worker.
    std::function<void(const LiveChunk &)> onChunk;
    std::function<void(double start, double seconds, float peak)> onSilent;
    std::function<void()> onFailure;

    // Cuts what is buffered as a last slice and waits until the worker has run everything
    // queued before.
    void finishForTest();

    // Returns once the worker has run everything queued before.
    void drainForTest();

    // Buffered 16 kHz samples (at most one slice's worth).
    qsizetype bufferedSamples();

    // Unreadable buffers in a row that fail the track; gaps between presentation times
    // beyond which the clock is anchored again.
    static constexpr int unreadableLimit = 5;
    static constexpr double anchorJump = 60.0;

private:
    void failLocked();
    void dropStateLocked();
    void handleLocked(LiveCut cut);
    void streamLocked();
    void openSliceLocked();
    void dropSliceLocked();

    const QString who_;
    const QString slug_;
    const QString folder_;
    const double origin_;
    platform::Timeline &timeline_;

    std::mutex lock_;
    LiveChunker chunker_;
    std::unique_ptr<LiveResampler> resampler_;
    bool stopped_ = false;
    bool paused_ = false;
    bool failed_ = false;
    std::optional<std::pair<double, double>> anchor_; // (host seconds, presentation seconds)
    std::optional<double> lastPts_;
    int count_ = 0;
    int unreadable_ = 0;
    // The file of the slice being heard, once the worker was told to open it, and how many
    // of its samples were handed over.
    std::optional<QString> slicePath_;
    size_t sent_ = 0;

    // The slice file being written; the worker's alone.
    std::unique_ptr<LiveAudio::SliceFile> file_;

    // Last, so that it ends (running what is queued, which then sees `stopped_`) first.
    std::unique_ptr<audio::SerialWorker> worker_;
};
