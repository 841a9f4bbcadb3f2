#pragma once

#include "platform/desktop_motion.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace look {

// Whether moving pictures should rest: the desktop's reduced-motion setting
// (platform::DesktopMotion), unless the application forces a value (the checks' still
// pictures, tests). In QML the singleton `Motion`: `running: visible && !Motion.reduced`,
// and `Motion.seconds()`, the time pictures are drawn at (platform::AnimationClock).
// One instance serves every engine: the shared one, made on first use, or one a test
// installed before any view read it. Main thread only.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduced READ reducedProperty NOTIFY reducedChanged)
public:
    // A motion following `desktop`; null: the portal's reader, made when first asked. No
    // default constructor: Qt would then make each engine a motion of its own instead of
    // asking create().
    explicit Motion(std::unique_ptr<platform::DesktopMotion> desktop);

    // The shared motion, made on first use. A test installs its own before any view reads
    // it; the test main drops it after the test, so the next use makes a fresh one.
    static Motion &shared();
    static void install(std::unique_ptr<Motion> motion);
    static Motion *create(QQmlEngine *, QJSEngine *);

    static bool reduced();
    // A value that wins over the desktop's; none follows the desktop again.
    static void force(std::optional<bool> reduced);

    // Seconds on the moving pictures' clock; only differences mean anything.
    Q_INVOKABLE static double seconds();

    // The shared motion's desktop setting; the portal reader unless a test installed another
    // (it goes with the motion).
    static platform::DesktopMotion &desktop();
    static void installDesktop(std::unique_ptr<platform::DesktopMotion> source);

Q_SIGNALS:
    void reducedChanged();

private:
    bool reducedProperty() const { return reduced(); }
    // Emits reducedChanged() when reduced() is not what it was last announced as.
    void reconsider();
    void adoptDesktop(std::unique_ptr<platform::DesktopMotion> source);
    // This motion's desktop setting, the portal's reader made when none was given.
    platform::DesktopMotion &source();

    std::unique_ptr<platform::DesktopMotion> desktop_;
    std::optional<bool> forced_;
    bool announced_ = false;
};

} // namespace look
