#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace hub {

// A window frame kept under a name in the user's standard settings, as the text
// "x y width height" (device-independent pixels), so that a window reopens where the user
// left it at an earlier run.
class WindowFrameMemory {
public:
    static std::optional<QRect> saved(const QString &name);
    static void save(const QString &name, const QRect &frame);

    // The saved frame when it still shows on one of `screens` (available areas); none when
    // it would open off every screen, or was never saved.
    static std::optional<QRect> restorable(const QString &name, const QList<QRect> &screens);
};

} // namespace hub
