/*
 * Opens one sound-server capture and turns what it hears into mono blocks for a receiver. open()
 * gives the capture a callback that only posts each stretch to worker_, so deliver(), the running
 * energy_ totals and the receiver all run on that worker, one at a time. stop() ends the capture
 * before draining the worker, so nothing is delivered after it returns, and the destructor calls
 * it before any member goes away.
 */
#include "audio/capture/device_input.h"

#include "platform/audio_capture.h"

#include <algorithm>

namespace audio {

DeviceInput::DeviceInput(OnSound onSound)
    : onSound_(std::move(onSound))
{
}

DeviceInput::~DeviceInput()
{
    stop();
}

std::unique_ptr<DeviceInput> DeviceInput::open(std::optional<quint32> device, OnSound onSound)
{
    std::unique_ptr<DeviceInput> input(new DeviceInput(std::move(onSound)));
    // The raw pointer stays valid after the unique_ptr moves to the caller: the object does not
    // move, and stop() in the destructor ends the capture and drains the worker before members are
    // destroyed.
    DeviceInput *raw = input.get();
    // The server's thread: copy the stretch (already done by the capture) and hand it on.
    input->capture_
        = platform::AudioCaptureSources::shared().open(device, [raw](platform::CapturedAudio audio) {
              raw->worker_.post([raw, audio = std::move(audio)] { raw->deliver(audio); });
          });
    if (!input->capture_)
        return nullptr;
    return input;
}

void DeviceInput::stop()
{
    if (capture_) {
        capture_->stop();
        capture_.reset();
    }
    worker_.drain();
}

void DeviceInput::deliver(const platform::CapturedAudio &audio)
{
    if (audio.channels < 1 || audio.samples.empty() || audio.rate <= 0)
        return;
    MonoBlock block{loudestChannel(audio.samples, audio.channels, energy_), audio.rate};
    if (!block.samples.empty())
        onSound_(block);
}

std::vector<float> DeviceInput::loudestChannel(
    const std::vector<float> &samples, int channels, std::vector<float> &energy)
{
    if (channels < 1)
        return {};
    // A source whose channel count changes starts its totals again; otherwise they add up across
    // every stretch since the capture began.
    if (energy.size() != size_t(channels))
        energy.assign(size_t(channels), 0.0f);
    const size_t frames = samples.size() / size_t(channels);
    for (size_t f = 0; f < frames; ++f) {
        for (size_t c = 0; c < size_t(channels); ++c) {
            const float sample = samples[f * size_t(channels) + c];
            energy[c] += sample * sample;
        }
    }
    // Example: 2 channels, samples [0.1, 0.5, 0.2, -0.5] give energy [0.05, 0.5], so channel 1
    // wins and the result is [0.5, -0.5]; max_element takes the first index on ties.
    const size_t best = size_t(std::max_element(energy.begin(), energy.end()) - energy.begin());
    std::vector<float> mono(frames);
    for (size_t f = 0; f < frames; ++f)
        mono[f] = samples[f * size_t(channels) + best];
    return mono;
}

} // namespace audio
