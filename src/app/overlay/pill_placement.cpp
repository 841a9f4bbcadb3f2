#include "app/overlay/pill_placement.h"

#include <QByteArray>

#include <algorithm>

namespace pill {

using desktop::keepWithin;

namespace {

double fraction(double distance, double length)
{
    return length > 1 ? distance / length : distance;
}

} // namespace

double convertedPositionY(QPointF position, double visibleHeight, double restHeight)
{
    const double y = fraction(position.y() + restHeight / 2, visibleHeight);
    return std::clamp(y, 0.0, 1.0);
}

std::optional<Spot> spot(const std::optional<ScreenSpot> &saved, const Screens &screens, QSizeF rest)
{
    if (saved) {
        const int index = desktop::screenOrMain(saved->screen, screens);
        if (index >= 0) {
            const QRectF visible = screens.all.at(index).visible;
            Spot found;
            found.screen = index;
            found.centre
                = {visible.x() + visible.width() * saved->x, visible.y() + visible.height() * saved->y};
            found.h = saved->x < 0.33 ? -1 : saved->x > 0.67 ? 1 : 0;
            found.v = saved->y > 0.5 ? 1 : -1;
            return found;
        }
    }
    if (screens.main < 0)
        return std::nullopt;
    const QRectF visible = screens.all.at(screens.main).visible;
    return Spot{screens.main, {visible.center().x(), visible.y() + 10 + rest.height() / 2}, 0, -1};
}

Placement place(const Spot &spot, const QRectF &visible, QSizeF rest, QSizeF content)
{
    const double rw = rest.width(), rh = rest.height();
    // Never wider than the visible frame: the body cuts a longer text at its end, so that the
    // pill starts on the screen and is read from its start.
    const double cw = std::min(content.width(), visible.width()), ch = content.height();
    Placement placement;
    const Qt::Alignment horizontal = spot.h < 0 ? Qt::AlignLeft
        : spot.h > 0                            ? Qt::AlignRight
                                                : Qt::AlignHCenter;
    placement.alignment = horizontal | (spot.v >= 1 ? Qt::AlignTop : Qt::AlignBottom);
    placement.faceTrailing = spot.h > 0;

    double x = spot.centre.x() - cw / 2;
    if (spot.h == 1)
        x = spot.centre.x() + rw / 2 - cw;
    else if (spot.h == -1)
        x = spot.centre.x() - rw / 2;
    double y = spot.v > 0 ? spot.centre.y() + rh / 2 - ch : spot.centre.y() - rh / 2;
    x = keepWithin(x, visible.left(), visible.right() - cw);
    y = keepWithin(y, visible.top(), visible.bottom() - ch);
    placement.frame = QRectF(x, y, cw, ch);
    return placement;
}

QPointF dragOrigin(
    QPointF mouse, QPointF startMouse, QPointF startOrigin, const QRectF &visible, QSizeF window)
{
    const double x = mouse.x() + startOrigin.x() - startMouse.x();
    const double y = mouse.y() + startOrigin.y() - startMouse.y();
    return desktop::keepInside({x, y}, window, visible);
}

ScreenSpot dropSpot(const QRectF &frame, const Screen &screen, QSizeF rest)
{
    const QRectF visible = screen.visible;
    const double fx = (frame.center().x() - visible.x()) / std::max(visible.width(), 1.0);
    const double fy = fraction(frame.center().y() - visible.y(), visible.height());
    const double ax = fx < 0.33 ? frame.left() + rest.width() / 2
        : fx > 0.67             ? frame.right() - rest.width() / 2
                                : frame.center().x();
    // In y-up space the frame's top edge is its larger y.
    const double ay = fy > 0.5 ? frame.bottom() - rest.height() / 2 : frame.top() + rest.height() / 2;
    const double x = std::clamp(fraction(ax - visible.x(), visible.width()), 0.0, 1.0);
    const double y = std::clamp(fraction(ay - visible.y(), visible.height()), 0.0, 1.0);
    return {screen.number, x, y};
}

} // namespace pill
