#include "look/motion.h"

#include "platform/animation_clock.h"
#include "platform/shared_slot.h"

#include <QJSEngine>

namespace look {

namespace {

platform::SharedSlot<Motion> &slot()
{
    // Never destroyed, like the theme's, so the program's motion is not either: views of
    // every engine hold on to it, and its portal reader must not outlive the D-Bus machinery
    // at exit. A test's motion goes when the test main undoes the test.
    static auto *const made = new platform::SharedSlot<Motion>;
    return *made;
}

} // namespace

Motion::Motion(std::unique_ptr<platform::DesktopMotion> desktop)
{
    adoptDesktop(std::move(desktop));
}

Motion &Motion::shared()
{
    return slot().get([] { return std::make_unique<Motion>(nullptr); });
}

void Motion::install(std::unique_ptr<Motion> motion)
{
    slot().install(std::move(motion));
}

Motion *Motion::create(QQmlEngine *, QJSEngine *)
{
    Motion *motion = &shared();
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

bool Motion::reduced()
{
    Motion &motion = shared();
    if (motion.forced_)
        return *motion.forced_;
    return motion.source().reduced();
}

void Motion::force(std::optional<bool> reduced)
{
    Motion &motion = shared();
    motion.forced_ = reduced;
    motion.reconsider();
}

platform::DesktopMotion &Motion::desktop()
{
    return shared().source();
}

platform::DesktopMotion &Motion::source()
{
    if (!desktop_)
        adoptDesktop(platform::DesktopMotion::makeDefault());
    return *desktop_;
}

void Motion::installDesktop(std::unique_ptr<platform::DesktopMotion> source)
{
    shared().adoptDesktop(std::move(source));
}

void Motion::adoptDesktop(std::unique_ptr<platform::DesktopMotion> source)
{
    desktop_ = std::move(source);
    if (!desktop_)
        return;
    connect(desktop_.get(), &platform::DesktopMotion::reducedChanged, this, &Motion::reconsider);
    reconsider();
}

void Motion::reconsider()
{
    // Reading the desktop first makes sure a reader exists and is connected.
    const bool now = forced_ ? *forced_ : source().reduced();
    if (now == announced_)
        return;
    announced_ = now;
    Q_EMIT reducedChanged();
}

double Motion::seconds()
{
    return platform::AnimationClock::seconds();
}

} // namespace look
