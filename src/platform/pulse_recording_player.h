#pragma once

#include "platform/recording_player.h"

#include <memory>

namespace platform {

class PulseConnection;

// Plays recordings through PulseAudio (or PipeWire's PulseAudio service). The file is
// decoded whole with FFmpeg when play() is called (kept recordings are short), then fed to
// one playback stream (role "music") as the server asks for data; when the last sample has
// been played the stream closes and `finished` is posted to the caller's thread. The
// shared sound-server connection (PulseConnection) is opened on first use and reopened
// after the server went away. A playback that cannot be heard (no server, a server that goes
// away, a stream that fails or is killed) reports its end at once, as if it had finished.
class PulseRecordingPlayer final : public RecordingPlayer {
public:
    PulseRecordingPlayer();
    ~PulseRecordingPlayer() override;

    std::unique_ptr<RecordingPlayback> play(const QString &path, std::function<void()> finished) override;

private:
    std::shared_ptr<PulseConnection> connection_;
};

} // namespace platform
