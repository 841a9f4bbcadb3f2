/*
 * Owns at most one SceneLoopRun and replaces it whenever the loop id or running flag changes or
 * the component completes, so every change plays from time 0. The run's still and tick callbacks
 * are re-emitted as this object's signals.
 */
#include "onboarding/scene_loop.h"

#include "look/theme.h"
#include "onboarding/scene_loop_run.h"

SceneLoop::SceneLoop(QObject *parent)
    : QObject(parent)
{
}

SceneLoop::~SceneLoop()
{
    stop();
}

void SceneLoop::setLoopId(const QVariant &id)
{
    // Assigning the same id again leaves the current film playing.
    if (id == loopId_)
        return;
    loopId_ = id;
    Q_EMIT loopIdChanged();
    restart();
}

void SceneLoop::setDuration(double seconds)
{
    // No restart here, so a new duration takes effect on the next run only.
    if (seconds == duration_)
        return;
    duration_ = seconds;
    Q_EMIT durationChanged();
}

void SceneLoop::setRunning(bool running)
{
    if (running == running_)
        return;
    running_ = running;
    Q_EMIT runningChanged();
    restart();
}

void SceneLoop::componentComplete()
{
    complete_ = true;
    restart();
}

void SceneLoop::stop()
{
    if (run_) {
        run_->cancel();
        run_.reset();
    }
}

void SceneLoop::restart()
{
    stop();
    // Until componentComplete the properties may still be arriving in any order, so no run starts.
    if (!complete_ || !running_)
        return;
    // The duration is taken when the run starts, like the film it plays.
    run_ = std::make_shared<SceneLoopRun>(SceneLoopEnvironment::shared(), duration_,
        SceneLoopRun::Actions{[this] { Q_EMIT still(); }, [this](double t) { Q_EMIT tick(t); }});
    // Starting through a local copy keeps the run owned during start even if a still or tick
    // handler restarts the loop and resets run_.
    const std::shared_ptr<SceneLoopRun> run = run_;
    run->start(look::Theme::frozen());
}
