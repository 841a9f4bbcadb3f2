#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <limits>
#include <memory>
#include <optional>

namespace platform {

// A coroutine's wait for one signal, with an optional time limit:
//
//     co_await platform::SignalWait(model, &Model::stateChanged, std::chrono::seconds(5));
//
// resumes the coroutine once `sender` has emitted `signal`, once `limit` has passed, or once
// `sender` is destroyed, whichever comes first, and yields true when the signal came. The
// coroutine always resumes from a timer of its own, on a later turn of the event loop, never
// inside the sender's emission. For a sender on the coroutine's own thread.
//
// QCoro's qCoro(sender, signal, timeout) is not used for this: its connection runs in the
// sender's context as a queued call, and a call posted before the wait ended (the signal and
// the deadline in one turn of the event loop) is still delivered after the awaiter is gone,
// resuming a coroutine that has moved on or ended. Here every connection is made in the
// context of a timer the awaiter owns: when the wait ends, the timer goes, and with it its
// connections and anything posted to it.
template <typename Sender, typename Signal> class SignalWait {
public:
    SignalWait(Sender *sender, Signal signal, std::optional<std::chrono::milliseconds> limit = std::nullopt)
        : sender_(sender)
        , signal_(signal)
        , limit_(limit)
    {
    }
    // Moved only before it is awaited (GCC moves the awaiter of a co_await into the frame).
    SignalWait(SignalWait &&) noexcept = default;
    SignalWait(const SignalWait &) = delete;
    SignalWait &operator=(const SignalWait &) = delete;
    SignalWait &operator=(SignalWait &&) = delete;

    bool await_ready() const noexcept { return sender_.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        wake_ = std::make_unique<QTimer>();
        QTimer *wake = wake_.get();
        wake->setSingleShot(true);
        // A coarse timer may fire up to 5 % early: the limit is kept to the millisecond.
        wake->setTimerType(Qt::PreciseTimer);
        QObject::connect(wake, &QTimer::timeout, wake, [waiting] { waiting.resume(); });
        QObject::connect(sender_.data(), signal_, wake, [this, wake] {
            came_ = true;
            wake->start(0);
        });
        QObject::connect(sender_.data(), &QObject::destroyed, wake, [wake] { wake->start(0); });
        if (limit_) {
            // A timer's interval is an int of milliseconds: a longer limit is cut to that
            // (some 24 days); a caller that waits longer goes round again.
            wake->start(int(std::clamp<qint64>(limit_->count(), 0, std::numeric_limits<int>::max())));
        }
    }

    bool await_resume() const noexcept { return came_; }

private:
    QPointer<Sender> sender_;
    Signal signal_;
    std::optional<std::chrono::milliseconds> limit_;
    std::unique_ptr<QTimer> wake_; // made when the wait begins; its end ends every connection
    bool came_ = false;
};

} // namespace platform
