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

    // The saved frame brought onto `screens` (available areas): onto the screen it shows
    // most on, else the nearest one, no larger than that screen and wholly on it. None when
    // it was never saved or there is no screen.
    static std::optional<QRect> restorable(const QString &name, const QList<QRect> &screens);
};

} // namespace hub
