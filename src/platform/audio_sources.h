#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// How a capture device is attached to the machine, as far as the microphone policy cares.
enum class AudioTransport { Unknown, BuiltIn, Usb, Bluetooth };

// One capture source of the sound server.
struct AudioSource {
    quint32 index = 0; // the server's number for it; may change between runs
    QString name; // persistent identifier, e.g. "alsa_input.pci-0000_00_1f.3.analog-stereo"
    QString description; // the name shown to people
    AudioTransport transport = AudioTransport::Unknown;
    int channels = 0;
    bool monitor = false; // the loopback of an output, not a microphone
    int rate = 0; // its own sample rate; 0 when unknown

    friend bool operator==(const AudioSource &, const AudioSource &) = default;
};

// The sources and the default source's name, read together.
struct AudioSourceList {
    QList<AudioSource> sources;
    std::optional<QString> defaultName;
};

// The sound server's capture sources, asked afresh on every call (nothing is cached: the
// lists are short and devices come and go).
class AudioSources {
public:
    virtual ~AudioSources() = default;

    // Every source in the server's order, monitors included; empty when the server cannot be
    // reached.
    virtual QList<AudioSource> sources() = 0;
    // The persistent name of the default capture source; none when unknown.
    virtual std::optional<QString> defaultSourceName() = 0;
    // Both, without blocking the caller: `done` runs later on the main thread (which must
    // run an event loop), with an empty list when the server cannot be reached.
    virtual void fetch(std::function<void(AudioSourceList)> done) = 0;
    // Makes the source with this persistent name the server's default source, for every
    // application (the microphone checks switch it and put it back); false when it could not.
    virtual bool setDefaultSource(const QString &name)
    {
        Q_UNUSED(name);
        return false;
    }

    // The PulseAudio server (or PipeWire's PulseAudio service) unless a test installed another.
    static AudioSources &shared();
    static void install(std::unique_ptr<AudioSources> sources);
};

} // namespace platform
