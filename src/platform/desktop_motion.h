#pragma once

#include <QObject>

#include <memory>

namespace platform {

// Whether the user asked the desktop for less motion (an accessibility setting): moving
// pictures then rest on a still frame. Without a desktop that says so, motion is allowed.
class DesktopMotion : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DesktopMotion() override = default;

    virtual bool reduced() const = 0;

    // The portal reader (PortalMotion).
    static std::unique_ptr<DesktopMotion> makeDefault();

Q_SIGNALS:
    // The desktop changed the setting while we run.
    void reducedChanged();
};

} // namespace platform
