/*
 * Computes the result panel's text height and screen position from the visible frame, keeping no
 * state.
 */
#include "app/commands/transform_placement.h"

#include <algorithm>
#include <cmath>

namespace transform_placement {

double textHeight(double measured, const QRectF &visible)
{
    // A 900-high frame caps at 450 and a 300-high one at 180; a measured 100.3 gives 101 + 4 =
    // 105.
    const double cap = std::max(visible.height() / 2, 180.0);
    return std::min(std::ceil(measured) + 4, cap);
}

QPointF origin(const QRectF &visible, const QSizeF &size)
{
    const double x = visible.center().x() - size.width() / 2;
    double y = visible.y() + 52;
    const double belowTop = visible.y() + visible.height() - size.height() - 10;
    if (belowTop < y)
        y = belowTop;
    if (y < visible.y())
        y = visible.y();
    return {x, y};
}

} // namespace transform_placement
