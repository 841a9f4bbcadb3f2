#pragma once

#include "platform/clock.h"

namespace fakes {

// A clock that stands still until the test moves it.
class ManualClock final : public platform::Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC))
        : now_(std::move(start))
    {
    }
    QDateTime now() const override { return now_; }
    void set(QDateTime when) { now_ = std::move(when); }
    void advance(qint64 seconds) { now_ = now_.addSecs(seconds); }

private:
    QDateTime now_;
};

} // namespace fakes
