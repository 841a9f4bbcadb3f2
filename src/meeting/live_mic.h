#pragma once

#include "meeting/live_microphone.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace audio {
struct MonoBlock;
}

// The user's side of the live transcript: the input a recording would open now, fed to the
// user's live track. Its steps run one after another on its own thread,
// "parlio.direct.moteur": an input that cannot be opened is tried six times, a second apart,
// before it says false for good; an open input that brings no sound for three seconds is
// closed and the current input opened afresh (a microphone plugged in meanwhile is taken).
// Each start or restart begins a generation; retries and watchdog checks of an older one do
// nothing.
class LiveMic final : public LiveMicrophone {
public:
    // Where the steps run, one at a time, in order: at once or after a delay.
    class Scheduler {
    public:
        virtual ~Scheduler() = default;
        virtual void post(std::function<void()> step) = 0;
        virtual void after(std::chrono::milliseconds delay, std::function<void()> step) = 0;
    };

    // An open input; it delivers nothing once stop() returned.
    class Input {
    public:
        virtual ~Input() = default;
        virtual void stop() = 0;
    };
    using OnSound = std::function<void(const audio::MonoBlock &block)>;
    // Opens the input a recording would open now; null when there is none or it fails.
    using Opener = std::function<std::unique_ptr<Input>(OnSound onSound)>;

    // `scheduler` defaults to the thread "parlio.direct.moteur", `opener` to
    // AudioInputs::current() opened with audio::DeviceInput. `onState` is called on the
    // scheduler's thread.
    LiveMic(std::shared_ptr<LiveTrack> track, std::function<void(bool hearing)> onState,
        std::unique_ptr<Scheduler> scheduler = nullptr, Opener opener = nullptr);
    // Stops, then ends the thread; pending retries and checks are dropped.
    ~LiveMic() override;
    LiveMic(const LiveMic &) = delete;
    LiveMic &operator=(const LiveMic &) = delete;

    void start() override;
    void stop() override;

    // Whether sound arrived since the watchdog last looked (the microphone checks print it).
    bool heard() const;

    static LiveMicrophone::Factory factory();

    static constexpr int attempts = 6;
    static constexpr std::chrono::milliseconds retryPause{1000};
    static constexpr std::chrono::milliseconds watchPeriod{3000};
    static constexpr const char *threadName = "parlio.direct.moteur";

    struct Engine;

private:
    std::shared_ptr<Engine> engine_;
    std::unique_ptr<Scheduler> scheduler_;
};
