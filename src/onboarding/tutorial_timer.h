#pragma once

#include <QObject>

#include <functional>

namespace onboarding {

// The tutorial's time: "now" in seconds on the clock the mascot's hops are drawn on (the
// moving pictures' clock) and work run once after a delay on the main thread. Tests move a
// manual one instead of waiting.
class TutorialTimer {
public:
    virtual ~TutorialTimer() = default;

    virtual double now() const = 0;
    // Runs `work` `seconds` from now unless `context` is destroyed first.
    virtual void after(double seconds, QObject *context, std::function<void()> work) = 0;
};

// platform::AnimationClock and platform::Timeline::shared().
class SystemTutorialTimer final : public TutorialTimer {
public:
    double now() const override;
    void after(double seconds, QObject *context, std::function<void()> work) override;
};

} // namespace onboarding
