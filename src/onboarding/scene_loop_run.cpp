/*
 * Drives a film's clock by chaining one environment sleep after another. Each wake-up callback
 * holds only a weak pointer, so a run that has been released is never called back. cancel sets a
 * flag that every entry point checks, and it drops the pending sleep. A run must be owned by a
 * shared_ptr before start, because wakeUp calls shared_from_this.
 */
#include "onboarding/scene_loop_run.h"

SceneLoopRun::SceneLoopRun(SceneLoopEnvironment &environment, double duration, Actions actions)
    : environment_(environment)
    , duration_(duration)
    , actions_(std::move(actions))
{
}

void SceneLoopRun::start(bool frozen)
{
    if (cancelled_)
        return;
    if (frozen || environment_.reduceMotion()) {
        if (actions_.still)
            actions_.still();
        return;
    }
    time_ = 0;
    wakeUp();
}

void SceneLoopRun::cancel()
{
    cancelled_ = true;
    sleep_.reset();
}

void SceneLoopRun::wakeUp()
{
    if (cancelled_)
        return;
    // The action may cancel this run (a new film picked from inside it) or drop the last
    // owner of it: keep it alive until we know.
    const std::shared_ptr<SceneLoopRun> self = shared_from_this();
    std::weak_ptr<SceneLoopRun> weak = self;
    if (environment_.applicationActive()) {
        if (actions_.tick)
            actions_.tick(time_);
        // Checked again because the tick action may have cancelled the run, and no sleep may be
        // scheduled after that.
        if (cancelled_)
            return;
        sleep_ = environment_.sleep(activeSleepMs, [weak] {
            if (const auto run = weak.lock())
                run->afterShortSleep();
        });
    } else {
        // While inactive, the run only polls again; the time is left as it was, so the film
        // resumes where it paused.
        sleep_ = environment_.sleep(inactiveSleepMs, [weak] {
            if (const auto run = weak.lock())
                run->wakeUp();
        });
    }
}

void SceneLoopRun::afterShortSleep()
{
    if (cancelled_)
        return;
    // For example, with duration 0.12 the times run 0, 0.05, 0.10, and then 0.15 would reach 0.12,
    // so the time wraps to 0, giving three frames per pass.
    time_ = duration_ <= time_ + step ? 0.0 : time_ + step;
    wakeUp();
}
