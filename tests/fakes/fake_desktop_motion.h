#pragma once

#include "platform/desktop_motion.h"

namespace fakes {

// A desktop whose reduced-motion setting the test sets; set() announces a change like the
// portal's SettingChanged does.
class FakeDesktopMotion final : public platform::DesktopMotion {
public:
    explicit FakeDesktopMotion(bool reduced = false)
        : reduced_(reduced)
    {
    }

    bool reduced() const override { return reduced_; }
    void set(bool reduced)
    {
        reduced_ = reduced;
        Q_EMIT reducedChanged();
    }

private:
    bool reduced_;
};

} // namespace fakes
