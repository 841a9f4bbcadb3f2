#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <deque>

namespace audio::local {

// Hands the on-device engine to one caller at a time. A caller awaits acquire() and calls
// release() exactly once when done. When the engine is freed, the oldest waiting foreground
// caller (a dictation, the end of a meeting) goes next, else the oldest background caller (a
// live meeting slice); the engine passes straight from one holder to the next. Main thread only.
class EngineQueue {
public:
    // `context` runs the resumptions from its thread's event loop; a queue whose context is
    // gone resumes nobody.
    explicit EngineQueue(QObject *context)
        : context_(context)
    {
    }

    class Turn {
    public:
        bool await_ready()
        {
            if (queue_.busy_)
                return false;
            queue_.busy_ = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> caller)
        {
            queue_.waiters_.push_back({background_, caller});
        }
        void await_resume() const { }

    private:
        friend class EngineQueue;
        Turn(EngineQueue &queue, bool background)
            : queue_(queue)
            , background_(background)
        {
        }
        EngineQueue &queue_;
        bool background_;
    };

    // Resumes once the caller holds the engine.
    Turn acquire(bool background) { return Turn(*this, background); }
    void release();

    bool busy() const { return busy_; }
    qsizetype waiting() const { return qsizetype(waiters_.size()); }

private:
    struct Waiter {
        bool background;
        std::coroutine_handle<> caller;
    };

    QPointer<QObject> context_;
    bool busy_ = false;
    std::deque<Waiter> waiters_;
};

} // namespace audio::local
