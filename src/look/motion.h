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
// One instance serves every engine. Main thread only.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduced READ reducedProperty NOTIFY reducedChanged)
public:
    static Motion &instance();
    static Motion *create(QQmlEngine *, QJSEngine *);

    static bool reduced();
    // A value that wins over the desktop's; none follows the desktop again.
    static void force(std::optional<bool> reduced);

    // Seconds on the moving pictures' clock; only differences mean anything.
    Q_INVOKABLE static double seconds();

    // The desktop's setting; the portal reader unless a test installed another.
    static platform::DesktopMotion &desktop();
    static void installDesktop(std::unique_ptr<platform::DesktopMotion> source);

Q_SIGNALS:
    void reducedChanged();

private:
    Motion() = default;
    bool reducedProperty() const { return reduced(); }
    // Emits reducedChanged() when reduced() is not what it was last announced as.
    void reconsider();
    void adoptDesktop(std::unique_ptr<platform::DesktopMotion> source);
    // Records, once, that a test forced a value or installed a source: undone, the motion
    // follows the desktop's own reader again, as in a fresh process.
    void noteTestState();

    std::unique_ptr<platform::DesktopMotion> desktop_;
    std::optional<bool> forced_;
    bool announced_ = false;
};

} // namespace look
