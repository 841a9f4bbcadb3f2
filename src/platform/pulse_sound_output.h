#pragma once

#include "platform/sound_output.h"

#include <memory>

namespace platform {

struct PulseLink;

// Plays sounds through PulseAudio (or PipeWire's PulseAudio service): one connection on a
// libpulse threaded main loop, opened when the first player is made and reopened when the
// server went away; each play() is a fresh playback stream (role "event") that writes the
// whole sound, drains and closes, so a restart simply drops the previous stream. Without a
// server nothing is heard and nothing fails.
class PulseSoundOutput final : public SoundOutput {
public:
    PulseSoundOutput();
    ~PulseSoundOutput() override;

    std::unique_ptr<SoundPlayer> makePlayer(const QString &name, const QByteArray &wav) override;

private:
    std::shared_ptr<PulseLink> link_;
};

} // namespace platform
