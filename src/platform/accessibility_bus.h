#pragma once

#include <memory>

namespace platform {

class AccessibilityBusFollower;

// The desktop's accessibility bus (AT-SPI). Parlio reads the focused field and pastes into
// other applications through it, so "trusted for Accessibility" means that the bus is
// enabled; there is no per-application permission entry to reset.
class AccessibilityBus {
public:
    virtual ~AccessibilityBus() = default;

    // Whether the session says the accessibility bus is enabled.
    virtual bool isEnabled() const = 0;
    // Asks the session to enable the accessibility bus. Returns whether the request was
    // accepted; applications that start afterwards take part in it.
    virtual bool enable() = 0;

    static AccessibilityBus &shared();
    static void install(std::unique_ptr<AccessibilityBus> bus);
};

// The session bus's org.a11y.Bus service: its org.a11y.Status property IsEnabled. The
// answer is asked once and then followed through the service's change signal: the tray's
// menu, each dictation's press and the learner read it on the main thread, where a blocking
// call waited for the service (milliseconds on a busy desktop, a dictation's text held back
// behind it).
class SessionAccessibilityBus final : public AccessibilityBus {
public:
    SessionAccessibilityBus();
    ~SessionAccessibilityBus() override;

    bool isEnabled() const override;
    bool enable() override;

private:
    std::unique_ptr<AccessibilityBusFollower> follower_; // none without an application object
};

} // namespace platform
