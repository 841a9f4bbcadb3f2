#pragma once

#include "platform/audio_sources.h"

#include <memory>

namespace platform {

class PulseConnection;

// Lists sources over the shared sound-server connection (PulseConnection). The blocking
// questions wait a short, bounded time (the first one may have to connect; later ones cost
// one round trip); fetch() asks on a worker thread and answers on the main thread, so the
// settings page never waits on the server. A server that does not answer counts as none.
class PulseAudioSources final : public AudioSources {
public:
    PulseAudioSources();
    // On a given connection instead of the shared one.
    explicit PulseAudioSources(std::shared_ptr<PulseConnection> connection);
    ~PulseAudioSources() override;

    QList<AudioSource> sources() override;
    std::optional<QString> defaultSourceName() override;
    void fetch(std::function<void(AudioSourceList)> done) override;
    bool setDefaultSource(const QString &name) override;

private:
    std::shared_ptr<PulseConnection> connection_;
};

} // namespace platform
