#pragma once

#include <QObject>

#include <memory>

namespace platform {

// The desktop's light/dark preference, the one the "auto" appearance follows.
// The desktop publishes it through the XDG desktop portal; without a portal nobody states a
// preference.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    enum class Preference { None, Dark, Light };

    using QObject::QObject;
    ~DesktopColorScheme() override = default;

    virtual Preference preference() const = 0;

    // The portal reader (PortalColorScheme).
    static std::unique_ptr<DesktopColorScheme> makeDefault();

Q_SIGNALS:
    // The desktop changed its preference while we run.
    void preferenceChanged();
};

} // namespace platform
