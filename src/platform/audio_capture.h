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

    // The PulseAudio server unless a test installed another.
    static AudioCaptureSources &shared();
    static void install(std::unique_ptr<AudioCaptureSources> sources);
};

} // namespace platform
