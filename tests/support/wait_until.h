#pragma once

#include <QDeadlineTimer>
#include <QThread>

#include <chrono>
#include <functional>

namespace test_support {

// Sleeps in steps of `step` until `done` holds or `ms` milliseconds have passed; true when it
// held. For what another thread or process brings about: the event loop does not run.
inline bool waitUntil(const std::function<bool()> &done, int ms = 5000,
    std::chrono::milliseconds step = std::chrono::milliseconds(10))
{
    const QDeadlineTimer limit(ms);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(step.count()));
    }
    return true;
}

} // namespace test_support
