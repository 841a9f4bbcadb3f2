#include "meeting/live_mic.h"

#include "audio/audio_inputs.h"
#include "audio/capture/device_input.h"
#include "meeting/live_track.h"
#include "meeting/meeting_log.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <thread>

namespace {

// One thread that runs steps in order, at once or when their delay has passed; steps still
// waiting when it ends are dropped.
class TimedThread final : public LiveMic::Scheduler {
public:
    explicit TimedThread(std::string name)
        : thread_([this, name = std::move(name)] { run(name); })
    {
    }

    ~TimedThread() override
    {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void post(std::function<void()> step) override { after(std::chrono::milliseconds(0), std::move(step)); }

    void after(std::chrono::milliseconds delay, std::function<void()> step) override
    {
        {
            std::lock_guard lock(mutex_);
            if (ending_)
                return;
            due_.emplace(Key{Clock::now() + delay, next_++}, std::move(step));
        }
        wake_.notify_one();
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Key {
        Clock::time_point at;
        quint64 order;
        bool operator<(const Key &other) const
        {
            return at != other.at ? at < other.at : order < other.order;
        }
    };

    void run(const std::string &name)
    {
        // Linux keeps the first 15 bytes of a thread's name.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        std::unique_lock lock(mutex_);
        for (;;) {
            if (ending_) {
                // What was posted to run at once still runs (a stop among it); waiting
                // retries and checks are dropped.
                const auto now = Clock::now();
                while (!due_.empty() && due_.begin()->first.at <= now) {
                    auto step = std::move(due_.begin()->second);
                    due_.erase(due_.begin());
                    lock.unlock();
                    step();
                    lock.lock();
                }
                return;
            }
            if (due_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const auto at = due_.begin()->first.at;
            if (Clock::now() < at) {
                wake_.wait_until(lock, at);
                continue;
            }
            auto step = std::move(due_.begin()->second);
            due_.erase(due_.begin());
            lock.unlock();
            step();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Key, std::function<void()>> due_;
    quint64 next_ = 0;
    bool ending_ = false;
    std::thread thread_;
};

class DeviceLiveInput final : public LiveMic::Input {
public:
    explicit DeviceLiveInput(std::unique_ptr<audio::DeviceInput> input)
        : input_(std::move(input))
    {
    }
    void stop() override { input_->stop(); }

private:
    std::unique_ptr<audio::DeviceInput> input_;
};

std::unique_ptr<LiveMic::Input> openCurrentInput(LiveMic::OnSound onSound)
{
    const std::optional<AudioInputs::DeviceId> device = AudioInputs::current();
    if (!device)
        return nullptr;
    auto input = audio::DeviceInput::open(*device, std::move(onSound));
    if (!input)
        return nullptr;
    return std::make_unique<DeviceLiveInput>(std::move(input));
}

} // namespace

// The state of the steps: touched only on the scheduler's thread, except `heard` and
// `stopped`, which the sound callback reads or sets from the input's own thread.
struct LiveMic::Engine {
    std::shared_ptr<LiveTrack> track;
    std::function<void(bool)> onState;
    Opener opener;
    Scheduler *scheduler = nullptr;

    std::unique_ptr<Input> input;
    int generation = 0;
    std::atomic<bool> heard{false};
    std::atomic<bool> stopped{false};

    static void open(const std::shared_ptr<Engine> &self, int attempt, int generation)
    {
        if (self->stopped || generation != self->generation)
            return;
        // A new input gets a fresh converter, slicer and clock.
        self->track->resetFailure();
        const std::weak_ptr<Engine> weak = self;
        self->input = self->opener([weak, track = self->track](const audio::MonoBlock &block) {
            const auto engine = weak.lock();
            if (!engine)
                return;
            engine->heard = true;
            std::lock_guard lock(track->lock());
            if (engine->stopped)
                return;
            // A paused track ignores it; the sound still counts as heard.
            track->pushLocked(std::span<const float>(block.samples), 1, block.rate, std::nullopt);
        });
        if (!self->input) {
            retry(self, attempt, generation);
            return;
        }
        self->onState(true);
        watch(self, generation);
    }

    static void retry(const std::shared_ptr<Engine> &self, int attempt, int generation)
    {
        if (attempt + 1 >= attempts) {
            qCInfo(meetingLog, "Parlio : direct, micro impossible à ouvrir");
            self->onState(false);
            return;
        }
        self->scheduler->after(retryPause, [weak = std::weak_ptr(self), attempt, generation] {
            if (const auto engine = weak.lock())
                open(engine, attempt + 1, generation);
        });
    }

    static void watch(const std::shared_ptr<Engine> &self, int generation)
    {
        self->heard = false;
        self->scheduler->after(watchPeriod, [weak = std::weak_ptr(self), generation] {
            const auto engine = weak.lock();
            if (!engine || engine->stopped || generation != engine->generation)
                return;
            if (engine->heard)
                watch(engine, generation);
            else
                restart(engine);
        });
    }

    static void restart(const std::shared_ptr<Engine> &self)
    {
        if (self->stopped)
            return;
        qCInfo(meetingLog, "Parlio : direct, micro muet, rouvert");
        self->closeInput();
        open(self, 0, ++self->generation);
    }

    void closeInput()
    {
        if (input) {
            input->stop();
            input.reset();
        }
    }
};

LiveMic::LiveMic(std::shared_ptr<LiveTrack> track, std::function<void(bool hearing)> onState,
    std::unique_ptr<Scheduler> scheduler, Opener opener)
    : engine_(std::make_shared<Engine>())
    , scheduler_(scheduler ? std::move(scheduler) : std::make_unique<TimedThread>(threadName))
{
    engine_->track = std::move(track);
    engine_->onState = std::move(onState);
    engine_->opener = opener ? std::move(opener) : Opener(&openCurrentInput);
    engine_->scheduler = scheduler_.get();
}

LiveMic::~LiveMic()
{
    stop();
    // Ends the thread after the stop step ran; then no step is left that holds the engine.
    scheduler_.reset();
}

void LiveMic::start()
{
    scheduler_->post([engine = engine_] {
        ++engine->generation;
        if (!engine->stopped)
            Engine::open(engine, 0, engine->generation);
    });
}

void LiveMic::stop()
{
    // At once, so that no sound reaches the track after this call; closing the input is a
    // step like the others.
    engine_->stopped = true;
    {
        // A sound callback pushes under the track's lock after looking at `stopped`: once
        // the lock was free once, none is left that looked before.
        std::lock_guard lock(engine_->track->lock());
    }
    scheduler_->post([engine = engine_] { engine->closeInput(); });
}

bool LiveMic::heard() const
{
    return engine_->heard;
}

LiveMicrophone::Factory LiveMic::factory()
{
    return [](std::shared_ptr<LiveTrack> track, std::function<void(bool)> onState) {
        return std::make_unique<LiveMic>(std::move(track), std::move(onState));
    };
}
