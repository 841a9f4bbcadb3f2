#pragma once

#include <QDateTime>

namespace platform {

// Where "now" comes from. Code that compares dates with the present takes a Clock so that
// tests can move time instead of waiting for it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The wall clock (UTC).
    static const Clock &system();
};

// A clock that always tells one moment: the screen generator's and the checks' "now",
// so that what they draw or compute does not depend on when they run.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at)
        : at_(std::move(at))
    {
    }
    QDateTime now() const override { return at_; }

private:
    QDateTime at_;
};

} // namespace platform
