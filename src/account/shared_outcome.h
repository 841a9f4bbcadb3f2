#pragma once

#include "platform/signal_wait.h"

#include <QObject>

#include <memory>
#include <optional>

#include <qcorotask.h>

class OutcomeNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ready();
};

// A result that several coroutines wait for while one of them produces it. A QCoro task
// can be awaited once only, so whoever starts the work keeps it, and the others hold a
// shared_ptr to this and await `result()`: they resume, on the event loop, once `resolve()`
// has run. Waiters that come after the resolution get the value at once.
template <typename T> class SharedOutcome {
public:
    SharedOutcome()
        : notifier_(std::make_unique<OutcomeNotifier>())
    {
    }

    void resolve(T value)
    {
        value_ = std::move(value);
        Q_EMIT notifier_->ready();
    }

    bool resolved() const { return value_.has_value(); }

    // Keep the SharedOutcome alive (through its shared_ptr) while awaiting this.
    QCoro::Task<T> result()
    {
        while (!value_)
            co_await platform::SignalWait(notifier_.get(), &OutcomeNotifier::ready);
        T copy = *value_; // co_return may move from what it is given; every waiter needs the value
        co_return copy;
    }

private:
    std::optional<T> value_;
    std::unique_ptr<OutcomeNotifier> notifier_;
};
