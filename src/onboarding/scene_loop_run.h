#pragma once

#include "onboarding/scene_loop_environment.h"

#include <functional>
#include <memory>

// One run of a film's loop, from the moment its view shows (or its film changes) until it
// is cancelled. Frozen or reduced motion at the start: one `still` call and nothing more.
// Otherwise the time starts at 0 and, while the application is active, each tick is
// followed by a 50 ms sleep after which the time moves on by 0.05 s, wrapping to exactly 0
// on the first step that would reach `duration`; while the application is not active the
// run wakes every 500 ms without moving the time or ticking.
//
// The time is a running sum of 0.05 s steps rather than a clock reading, so every pass
// shows the same frames (192 of them for 9.6 s) however late the timers fire.
class SceneLoopRun : public std::enable_shared_from_this<SceneLoopRun> {
public:
    struct Actions {
        std::function<void()> still;
        std::function<void(double)> tick;
    };

    static constexpr int activeSleepMs = 50;
    static constexpr int inactiveSleepMs = 500;
    static constexpr double step = 0.05;

    SceneLoopRun(SceneLoopEnvironment &environment, double duration, Actions actions);

    // Starts the run; `frozen` is the interface's frozen flag, read once here.
    void start(bool frozen);
    // No call is made after this, even from inside an action.
    void cancel();

    bool cancelled() const { return cancelled_; }
    double time() const { return time_; }

private:
    void wakeUp();
    void afterShortSleep();

    SceneLoopEnvironment &environment_;
    double duration_;
    Actions actions_;
    double time_ = 0;
    bool cancelled_ = false;
    std::unique_ptr<SceneLoopEnvironment::Sleep> sleep_;
};
