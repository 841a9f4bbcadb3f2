#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// One recording being played. Destroying it stops the sound at once; after that its
// `finished` callback is never called.
class RecordingPlayback {
public:
    virtual ~RecordingPlayback() = default;
};

// Plays audio files (the kept recordings of dictations) on the default output.
class RecordingPlayer {
public:
    virtual ~RecordingPlayer() = default;

    // Opens the file and starts playing it; null when the file is missing or cannot be
    // decoded. `finished` runs once, later, on the thread that called play() (the main
    // thread, which must run an event loop): when the whole recording has been heard, or
    // as soon as it turns out that it cannot be (the sound output failed).
    virtual std::unique_ptr<RecordingPlayback> play(const QString &path, std::function<void()> finished) = 0;

    // The PulseAudio player unless a test or the screen generator installed another.
    static RecordingPlayer &shared();
    static void install(std::unique_ptr<RecordingPlayer> player);
};

} // namespace platform
