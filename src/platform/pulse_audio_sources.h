#pragma once

#include "platform/audio_sources.h"

namespace platform {

// Lists sources with one short-lived libpulse connection per call, on a private main loop
// run on the calling thread. Connecting never spawns a server; a server that does not
// answer within the time limit counts as none.
class PulseAudioSources final : public AudioSources {
public:
    QList<AudioSource> sources() override;
    std::optional<QString> defaultSourceName() override;
};

} // namespace platform
