#pragma once

#include "audio/capture/serial_worker.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class AudioCapture;
struct CapturedAudio;
} // namespace platform

namespace audio {

// One block of mono audio handed out by a capture, at the source's rate.
struct MonoBlock {
    std::vector<float> samples;
    int rate = 0;
};

// Captures one sound-server source and hands out mono blocks. The sound server's thread only
// copies each stretch and posts it to this input's own serial worker, which keeps, of a
// multi-channel source, the channel that has carried the most energy since the capture began
// and calls the receiver with it. The receiver therefore runs on the worker, never two at a
// time, and never after stop() returned.
class DeviceInput {
public:
    using OnSound = std::function<void(const MonoBlock &)>;

    // Starts capturing `device` (the sound server's index; none: its default source); null
    // when it cannot be captured.
    static std::unique_ptr<DeviceInput> open(std::optional<quint32> device, OnSound onSound);
    ~DeviceInput();
    DeviceInput(const DeviceInput &) = delete;
    DeviceInput &operator=(const DeviceInput &) = delete;

    // Stops the capture and waits for the blocks already handed over to be delivered.
    void stop();

    // Adds each channel's squared samples to `energy` (reset to zeros when its size is not
    // the channel count) and returns the frames of the channel with the most energy so far,
    // the lowest index on ties. Trailing samples that make no whole frame are ignored.
    static std::vector<float> loudestChannel(
        const std::vector<float> &samples, int channels, std::vector<float> &energy);

private:
    explicit DeviceInput(OnSound onSound);
    void deliver(const platform::CapturedAudio &audio);

    OnSound onSound_;
    std::vector<float> energy_; // worker only
    SerialWorker worker_;
    std::unique_ptr<platform::AudioCapture> capture_;
};

} // namespace audio
