#pragma once

#include "platform/accessibility_bus.h"

namespace fakes {

// An accessibility bus that is on or off as the test says and counts the requests to
// enable it. `acceptsEnable` false plays a session that refuses.
class FakeAccessibilityBus final : public platform::AccessibilityBus {
public:
    explicit FakeAccessibilityBus(bool enabled = false)
        : enabled(enabled)
    {
    }

    bool isEnabled() const override { return enabled; }
    bool enable() override
    {
        ++enableRequests;
        if (acceptsEnable)
            enabled = true;
        return acceptsEnable;
    }

    bool enabled = false;
    bool acceptsEnable = true;
    int enableRequests = 0;
};

} // namespace fakes
