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

} // namespace platform
