#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A stretch of captured audio: 32-bit float samples, channels interleaved, at the source's
// own rate.
struct CapturedAudio {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;
    // Frames the source did not deliver just before this stretch, at `rate`: a hole the
    // server reported, or the time lost while a followed capture moved to another source.
    qint64 missedFrames = 0;
    // How long ago, when the stretch was handed over, its last frame was heard (the server's
    // buffering), in seconds; 0 when the server did not say. Stale for the first stretches
    // of a loopback stream (too large by up to 0.6 s).
    double delay = 0;
};

// One running capture. stop() (or destruction) ends it; once stop() returns, the receiver
// is never called again.
class AudioCapture {
public:
    virtual ~AudioCapture() = default;
    virtual void stop() = 0;
};

// Opens capture streams on the sound server's sources.
class AudioCaptureSources {
public:
    using Receiver = std::function<void(CapturedAudio)>;

    virtual ~AudioCaptureSources() = default;

    // Starts capturing the source with the given server index (none: the server's default
    // source) in its own rate and channel count. Waits, with a short bound, until the stream
    // runs or fails; null when it could not be opened. `receive` is called on the sound
    // server's thread with each stretch as it arrives: it must only copy or hand the audio
    // on, never block.
    virtual std::unique_ptr<AudioCapture> open(std::optional<quint32> source, Receiver receive) = 0;

    // Captures what the default output plays (the loopback of the server's default sink) and
    // follows it: when another output becomes the default, the output in use goes away or
    // the server comes back after a restart, the capture moves to the default output of
    // then, and the first stretch it delivers there counts the time lost as missed frames.
    // The rate and channel count may change with the move. Waits, with a short bound, until
    // the stream runs; null without a server or a default output.
    virtual std::unique_ptr<AudioCapture> openDefaultOutput(Receiver receive) = 0;

    // The rate that streams opened from now on ask of the server (none: each source's own);
    // the server converts. Lets the microphone checks record one source at several rates.
    virtual void askRate(std::optional<int> rate) = 0;

    // The PulseAudio server unless a test installed another.
    static AudioCaptureSources &shared();
    static void install(std::unique_ptr<AudioCaptureSources> sources);
};

} // namespace platform
