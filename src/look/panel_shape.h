#pragma once

#include <QRectF>
#include <QRegion>

class QQuickItem;
class QWindow;

// Floating panels on a desktop without a compositing manager: the X server shows a window's
// transparent pixels as black, so the window is cut to the shape its content draws.
namespace panel_shape {

// The rounded rectangle covering `area` with corners of `radius`, as a region of whole
// pixels; a radius of 0 or less makes a capsule (half the height).
QRegion rounded(const QRectF &area, double radius);

// Cuts `window` to the rounded rectangle of `item` (an item of that window) now and whenever
// the item moves or changes size, for as long as both exist. Does nothing while a
// compositing manager runs.
void follow(QWindow &window, QQuickItem &item, double radius);

} // namespace panel_shape
