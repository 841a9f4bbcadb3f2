// A coroutine's timed wait on a signal: it ends on the signal, at its limit or with its
// sender, once, from the event loop, and nothing of it runs after it has ended, even when the
// signal and the limit come in one turn of the event loop.
#include "platform/signal_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

class Beacon : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void rang(int times);
};

// A coroutine that nobody awaits: it runs at once, and its frame (with the wait in it) is
// freed the moment it ends.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception() { std::terminate(); }
    };
};

struct Seen {
    Seen() { since.start(); }
    int resumed = 0;
    std::optional<bool> came;
    bool insideEmission = false;
    // When the wait ended, counted from this record's making.
    QElapsedTimer since;
    qint64 resumedAfterMs = -1;
};

bool emitting = false;

Detached waitOnce(Beacon *beacon, std::optional<std::chrono::milliseconds> limit, Seen *seen)
{
    const bool came = co_await platform::SignalWait(beacon, &Beacon::rang, limit);
    ++seen->resumed;
    seen->resumedAfterMs = seen->since.elapsed();
    seen->came = came;
    seen->insideEmission = emitting;
}

// Turns the event loop until the wait has ended, for ten seconds at most.
void spinUntilResumed(const Seen &seen)
{
    QElapsedTimer waited;
    waited.start();
    while (seen.resumed == 0 && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void spinFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(SignalWait, TheSignalEndsTheWaitFromALaterTurnNotFromItsEmission)
{
    Beacon beacon;
    Seen seen;
    waitOnce(&beacon, 5s, &seen);
    EXPECT_EQ(seen.resumed, 0);
    emitting = true;
    Q_EMIT beacon.rang(1);
    emitting = false;
    EXPECT_EQ(seen.resumed, 0);
    spinUntilResumed(seen);
    EXPECT_EQ(seen.resumed, 1);
    EXPECT_EQ(seen.came, true);
    EXPECT_FALSE(seen.insideEmission);
    // A later emission finds no wait.
    Q_EMIT beacon.rang(2);
    spinFor(20ms);
    EXPECT_EQ(seen.resumed, 1);
}

TEST(SignalWait, TheLimitOrTheSendersEndEndsTheWaitWithoutTheSignal)
{
    {
        // Never before the limit, however the scheduler spaces the turns.
        Beacon beacon;
        Seen seen;
        waitOnce(&beacon, 40ms, &seen);
        spinUntilResumed(seen);
        EXPECT_EQ(seen.resumed, 1);
        EXPECT_GE(seen.resumedAfterMs, 40);
        EXPECT_EQ(seen.came, false);
    }
    {
        auto beacon = std::make_unique<Beacon>();
        Seen seen;
        waitOnce(beacon.get(), std::nullopt, &seen);
        beacon.reset();
        spinUntilResumed(seen);
        EXPECT_EQ(seen.resumed, 1);
        EXPECT_EQ(seen.came, false);
    }
    {
        Seen seen;
        waitOnce(nullptr, std::nullopt, &seen);
        EXPECT_EQ(seen.resumed, 1);
        EXPECT_EQ(seen.came, false);
    }
}

// The signal comes 1 ms before the limit and the thread is busy past both, so both are due in
// one turn of the event loop: the coroutine is resumed once, and whatever the signal set off
// is gone with the wait (a sanitizer build reports any use of the freed frame).
TEST(SignalWait, TheSignalAndTheLimitInOneTurnResumeOnce)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Beacon beacon;
        Seen seen;
        QTimer::singleShot(19ms, Qt::PreciseTimer, &beacon, [&beacon] { Q_EMIT beacon.rang(1); });
        waitOnce(&beacon, 20ms, &seen);
        QMetaObject::invokeMethod(
            &beacon, [] { std::this_thread::sleep_for(60ms); }, Qt::QueuedConnection);
        spinUntilResumed(seen);
        spinFor(50ms);
        EXPECT_EQ(seen.resumed, 1);
        EXPECT_EQ(seen.came, true);
    }
}

} // namespace

#include "signal_wait_test.moc"
