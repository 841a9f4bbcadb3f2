#include "look/motion.h"

#include "platform/animation_clock.h"
#include "platform/reset_registry.h"

#include <QJSEngine>

namespace look {

Motion &Motion::instance()
{
    // Never destroyed, like the theme: views of every engine hold on to it, and its portal
    // reader must not outlive the D-Bus machinery at exit.
    static Motion *const motion = new Motion;
    return *motion;
}

Motion *Motion::create(QQmlEngine *, QJSEngine *)
{
    Motion *motion = &instance();
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

bool Motion::reduced()
{
    Motion &motion = instance();
    if (motion.forced_)
        return *motion.forced_;
    return desktop().reduced();
}

void Motion::force(std::optional<bool> reduced)
{
    instance().forced_ = reduced;
    instance().noteTestState();
    instance().reconsider();
}

platform::DesktopMotion &Motion::desktop()
{
    Motion &motion = instance();
    if (!motion.desktop_)
        motion.adoptDesktop(platform::DesktopMotion::makeDefault());
    return *motion.desktop_;
}

void Motion::installDesktop(std::unique_ptr<platform::DesktopMotion> source)
{
    Motion &motion = instance();
    motion.noteTestState();
    motion.adoptDesktop(std::move(source));
}

void Motion::adoptDesktop(std::unique_ptr<platform::DesktopMotion> source)
{
    desktop_ = std::move(source);
    if (!desktop_)
        return;
    connect(desktop_.get(), &platform::DesktopMotion::reducedChanged, this, &Motion::reconsider);
    reconsider();
}

void Motion::noteTestState()
{
    platform::resets::record(this, [] {
        Motion &motion = instance();
        motion.forced_.reset();
        motion.desktop_.reset();
        motion.announced_ = false;
    });
}

void Motion::reconsider()
{
    // Reading the desktop first makes sure a reader exists and is connected.
    const bool now = forced_ ? *forced_ : desktop().reduced();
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
