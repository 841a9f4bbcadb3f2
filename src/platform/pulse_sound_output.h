#pragma once

#include "platform/sound_output.h"

#include <memory>

namespace platform {

class PulseConnection;

// Plays sounds through the shared sound-server connection (PulseConnection), opened when
// the first player is made and reopened when the server went away; each play() is a fresh
// playback stream (role "event") that writes the whole sound, drains and closes, so a
// restart simply drops the previous stream. Without a server nothing is heard and nothing
// fails.
class PulseSoundOutput final : public SoundOutput {
public:
    PulseSoundOutput();
    ~PulseSoundOutput() override;

    std::unique_ptr<SoundPlayer> makePlayer(const QString &name, const QByteArray &wav) override;

private:
    std::shared_ptr<PulseConnection> connection_;
};

} // namespace platform
