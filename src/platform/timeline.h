#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// Monotonic time and delayed work on the main thread. Code that waits "n seconds after x"
// takes a Timeline, so that tests move time instead of sleeping.
class Timeline {
public:
    virtual ~Timeline() = default;

    // Milliseconds on a clock that never goes back; only differences mean anything.
    virtual qint64 nowMs() const = 0;
    // Runs `work` on the main thread once `delay` has passed, unless `context` is gone.
    virtual void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> work) = 0;

    // The real one: the steady clock and single-shot timers of the event loop.
    static Timeline &shared();
    static void install(std::unique_ptr<Timeline> timeline);
};

} // namespace platform
