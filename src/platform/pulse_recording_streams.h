#pragma once

#include "platform/recording_streams.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace platform {

class PulseConnection;

// Watches the sound server's record streams (source-outputs) over the shared connection:
// it subscribes to stream, source and server changes and lists streams and sources again
// after each, at most once per 100 ms however many changes come, and after a reconnection.
// Connecting and subscribing run on a pool thread and the listing on the connection's loop
// thread; current() only copies the last listing.
class PulseRecordingStreams final : public RecordingStreams {
public:
    PulseRecordingStreams();
    explicit PulseRecordingStreams(std::shared_ptr<PulseConnection> connection);
    ~PulseRecordingStreams() override;

    // A server found missing or lost is asked again at a later call, at most once a second.
    QList<RecordingStream> current() override;
    bool settled() const override;

    // How many listings were started, for tests of the pace.
    std::uint64_t listings() const;

    static constexpr std::chrono::milliseconds listingPace{100};
    static constexpr std::chrono::milliseconds retryPace{1000};

    struct Watch;

private:
    void restart();

    std::shared_ptr<Watch> watch_;
    std::chrono::steady_clock::time_point lastStart_{};
};

} // namespace platform
