#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace platform {

// One stream that records from the sound server, with what its client says of itself.
// Every text here is written by the client, not checked by the server: it may name any
// program. Use it to pick an entry of a table of ours, never as a path.
struct RecordingStream {
    quint32 index = 0;
    qint64 pid = 0; // the client's process id as it states it; 0 when absent or not a number
    QString binary; // the client's executable name; empty when absent or unreasonably long
    // The application id of the Flatpak or Snap sandbox the client runs in, as the sound
    // server (PipeWire) records it; empty outside a sandbox and on PulseAudio itself.
    QString sandboxId;
    bool corked = false; // paused by its client: it records nothing at the moment
    bool fromMonitor = false; // records the sound of an output, not a microphone

    friend bool operator==(const RecordingStream &, const RecordingStream &) = default;
};

// The streams recording from the sound server, kept up to date in the background. Reading
// never waits for the server, so the main thread may ask at every poll.
class RecordingStreams {
public:
    virtual ~RecordingStreams() = default;

    // The streams as last listed, in the server's order; empty while the server is not
    // reached (none yet, gone, or restarting). Any thread.
    virtual QList<RecordingStream> current() = 0;
    // Whether the first answer came: a listing, or the server found missing.
    virtual bool settled() const = 0;

    // The PulseAudio server (or PipeWire's PulseAudio service) unless a test installed
    // another. Made on first use, which starts watching the server.
    static RecordingStreams &shared();
    static void install(std::unique_ptr<RecordingStreams> streams);
};

} // namespace platform
