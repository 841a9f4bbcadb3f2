#include "look/count_up.h"

#include "look/theme.h"

#include "platform/animation_clock.h"

#include <algorithm>
#include <cmath>

namespace look {

namespace {

constexpr double finishMargin = 0.05;

double now()
{
    return platform::AnimationClock::seconds();
}

} // namespace

CountUp::CountUp(QObject *parent)
    : QObject(parent)
{
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &CountUp::frame);
    connect(&Theme::shared(), &Theme::frozenChanged, this, [this] { Q_EMIT progressChanged(); });
}

void CountUp::setDuration(double seconds)
{
    if (seconds == duration_)
        return;
    duration_ = seconds;
    Q_EMIT durationChanged();
}

double CountUp::eased(double p)
{
    const double rest = 1 - std::clamp(p, 0.0, 1.0);
    return 1 - rest * rest * rest;
}

double CountUp::progress() const
{
    if (Theme::frozen() || finished_)
        return 1;
    return shown_;
}

void CountUp::start()
{
    if (started_)
        return;
    started_ = true;
    start_ = now();
    if (Theme::frozen())
        return; // a still frame: the final value, nothing to animate
    frames_.start();
}

void CountUp::frame()
{
    const double elapsed = now() - start_;
    if (elapsed >= duration_ + finishMargin) {
        frames_.stop();
        finished_ = true;
        Q_EMIT finishedChanged();
        Q_EMIT progressChanged();
        return;
    }
    const double p = duration_ > 0 ? std::min(elapsed / duration_, 1.0) : 1.0;
    const double value = eased(p);
    if (value != shown_) {
        shown_ = value;
        Q_EMIT progressChanged();
    }
}

} // namespace look
