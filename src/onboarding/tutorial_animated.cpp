/*
 * Supplies the tutorial pictures' time from one process-wide setting block. Every Animated adds
 * itself to a shared list, and a change of the frozen time walks that list so each item recomputes
 * its time and starts or stops its timer. timeFor() chooses the time and update() publishes it
 * only when it moved. reconsider() runs the 16 ms timer only while the item is complete, in a
 * visible window, and neither frozen nor reduced.
 */
#include "onboarding/tutorial_animated.h"

#include "look/motion.h"
#include "platform/animation_clock.h"
#include "platform/reset_registry.h"

#include <QList>
#include <QPointer>

namespace {

struct Settings {
    // When set, this time wins over both the reduced-motion still time and the clock, for every
    // item.
    std::optional<double> frozen;
    // Every live item, so that a change of the settings reaches them at once.
    QList<QPointer<Animated>> items;
};

Settings &settings()
{
    static Settings instance;
    return instance;
}

template <typename F> void forEachItem(F &&f)
{
    auto &items = settings().items;
    // QPointer entries of destroyed items have become null; they are dropped before each pass, so
    // f never receives one.
    items.removeAll(nullptr);
    for (const auto &item : std::as_const(items))
        f(item.data());
}

// A frozen moment of a test's own is forgotten after it.
void noteSettings()
{
    platform::resets::record(&settings(), [] { settings().frozen.reset(); });
}

} // namespace

Animated::Animated(QQuickItem *parent)
    : QQuickItem(parent)
{
    ticker_.setInterval(16);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, &Animated::update);
    // The desktop's reduced-motion setting may change while pictures are shown.
    connect(&look::Motion::shared(), &look::Motion::reducedChanged, this, &Animated::reconsider);
    settings().items.append(this);
    // Gives the item a proper time before componentComplete can start the timer.
    time_ = timeFor(still_);
}

void Animated::setStill(double still)
{
    if (still == still_)
        return;
    still_ = still;
    Q_EMIT stillChanged();
    update();
}

std::optional<double> Animated::frozenAt()
{
    return settings().frozen;
}

void Animated::setFrozenAt(std::optional<double> time)
{
    settings().frozen = time;
    noteSettings();
    forEachItem([](Animated *item) { item->reconsider(); });
}

bool Animated::reduceMotion()
{
    return look::Motion::reduced();
}

void Animated::setReduceMotion(std::optional<bool> reduce)
{
    look::Motion::force(reduce);
}

double Animated::timeFor(double still)
{
    if (settings().frozen)
        return *settings().frozen;
    if (reduceMotion())
        return still;
    return platform::AnimationClock::seconds();
}

void Animated::update()
{
    const double now = timeFor(still_);
    // Avoids emitting timeChanged on every tick or call when the time is frozen or still.
    if (now == time_)
        return;
    time_ = now;
    Q_EMIT timeChanged();
}

// Ticks only while something can be seen moving.
void Animated::reconsider()
{
    const bool moving = !settings().frozen && !reduceMotion();
    const bool run = moving && isComponentComplete() && window() && isVisible();
    // update() runs first so that a new frozen or still time takes effect even when the timer's
    // state does not change.
    update();
    if (run == ticker_.isActive())
        return;
    if (run)
        ticker_.start();
    else
        ticker_.stop();
    Q_EMIT tickingChanged();
}

void Animated::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        reconsider();
}

void Animated::componentComplete()
{
    QQuickItem::componentComplete();
    reconsider();
}
