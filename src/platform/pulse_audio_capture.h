#pragma once

#include "platform/audio_capture.h"

#include <atomic>

namespace platform {

class PulseConnection;

// Capture through record streams on the shared sound-server connection: 32-bit float at the
// source's own rate and channel count, about 20 ms per stretch. A stream opened with open()
// is pinned to its source (it is not moved elsewhere when the source goes away; it simply
// stops delivering, which the owners notice and handle); the default output's capture moves
// itself, reopening on the new default's monitor.
class PulseAudioCaptureSources final : public AudioCaptureSources {
public:
    PulseAudioCaptureSources();
    explicit PulseAudioCaptureSources(std::shared_ptr<PulseConnection> connection);
    ~PulseAudioCaptureSources() override;

    std::unique_ptr<AudioCapture> open(std::optional<quint32> source, Receiver receive) override;
    std::unique_ptr<AudioCapture> openDefaultOutput(Receiver receive) override;
    void askRate(std::optional<int> rate) override;

private:
    std::shared_ptr<PulseConnection> connection_;
    std::atomic<int> askedRate_{0};
};

} // namespace platform
