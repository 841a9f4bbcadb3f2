#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {

// One short sound held in memory, ready to play on the default audio output.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Gets everything ready so that the first play() starts without delay.
    virtual void prepare() = 0;
    // Goes back to the beginning; a sound still playing stops.
    virtual void rewind() = 0;
    // Plays the sound from its beginning and returns at once; playback runs on the audio
    // system's threads. Playing again while it sounds restarts it rather than layering.
    virtual void play() = 0;
};

// The audio output that interface sounds go to.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // A player for a WAV file (mono or stereo 16-bit integer PCM); null when the bytes are
    // not such a file. `name` labels the stream for the desktop's mixer.
    virtual std::unique_ptr<SoundPlayer> makePlayer(const QString &name, const QByteArray &wav) = 0;

    // The PulseAudio output unless a test or the screen generator installed another.
    static SoundOutput &shared();
    static void install(std::unique_ptr<SoundOutput> output);
};

} // namespace platform
