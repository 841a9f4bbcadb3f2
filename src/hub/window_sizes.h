#pragma once

#include <QMargins>
#include <QRect>
#include <QSizeF>

#include <optional>

namespace hub {

// The first size of the two windows, from the size of the screen area left to windows
// (the available geometry: no panels, no docks). None when there is no screen, in which case
// the sizes of a 1440 x 810 area are used.

// A 16:9 shape that fits the area with a 40-point margin: width max(960, min(V - 40,
// (H - 40) x 16/9, 1440)), height max(680, width x 9/16).
QSizeF hubWindowSize(std::optional<QSizeF> available);

// 860 wide; min(H - 40, 820) high, raised to 620 on a short screen; 860 x 760 without one.
QSizeF settingsWindowSize(std::optional<QSizeF> available);

// Where a window's client area `client` goes so that its whole frame (the client area and the
// desktop's decorations `margins` around it: the title bar, the borders) lies on `area`, a
// screen's area left to windows: no larger than that area, then moved onto it by the least.
// The sizes above, and the least a view asks for, are larger than a small screen (800 x 600);
// the window's own views scroll at the size it is given.
QRect clientOnArea(const QRect &client, const QMargins &margins, const QRect &area);

} // namespace hub
