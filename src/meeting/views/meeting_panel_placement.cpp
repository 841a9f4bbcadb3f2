#include "meeting/views/meeting_panel_placement.h"

#include <algorithm>

namespace meeting_panel {

namespace {

int sideOf(double fraction)
{
    return fraction < 0.33 ? -1 : fraction > 0.67 ? 1 : 0;
}

// The fraction of `length` that `distance` is; the plain distance for a work area of (almost)
// no size, clamped to 0…1 either way.
double fraction(double distance, double length)
{
    return std::clamp(length > 1 ? distance / length : distance, 0.0, 1.0);
}

} // namespace

std::optional<Spot> spot(const std::optional<ScreenSpot> &saved, const desktop::Screens &screens, double bar)
{
    if (saved) {
        const int index = desktop::screenOrMain(saved->screen, screens);
        if (index >= 0) {
            const QRectF visible = screens.all.at(index).visible;
            return Spot{index,
                {visible.x() + visible.width() * saved->x, visible.y() + visible.height() * saved->y},
                sideOf(saved->x), saved->y > 0.5 ? 1 : -1};
        }
    }
    if (screens.main < 0)
        return std::nullopt;
    const QRectF visible = screens.all.at(screens.main).visible;
    return Spot{screens.main,
        {visible.x() + defaultMargin + sideInset, visible.y() + defaultMargin + bar / 2}, -1, -1};
}

QRectF frame(const Spot &spot, double bar, QSizeF content, const QRectF &visible)
{
    const double x
        = spot.h == 1 ? spot.centre.x() + sideInset - content.width() : spot.centre.x() - sideInset;
    const double y = spot.v == 1 ? spot.centre.y() + bar / 2 - content.height() : spot.centre.y() - bar / 2;
    return {desktop::keepInside({x, y}, content, visible), content};
}

int screenOf(const QRectF &frame, const desktop::Screens &screens)
{
    for (int i = 0; i < screens.all.size(); ++i) {
        if (screens.all.at(i).frame.contains(frame.center()))
            return i;
    }
    int best = -1;
    double most = 0;
    for (int i = 0; i < screens.all.size(); ++i) {
        const QRectF common = screens.all.at(i).frame.intersected(frame);
        const double area = common.width() * common.height();
        if (area > most) {
            most = area;
            best = i;
        }
    }
    return best >= 0 ? best : screens.main;
}

QPointF dragOrigin(QPointF start, QSizeF translation, QSizeF size, const desktop::Screens &screens)
{
    const QPointF origin(start.x() + translation.width(), start.y() + translation.height());
    const int screen = screenOf(QRectF(origin, size), screens);
    if (screen < 0)
        return origin;
    return desktop::keepInside(origin, size, screens.all.at(screen).visible);
}

ScreenSpot drop(const QRectF &frame, const desktop::Screen &screen, double bar, bool expanded, int h, int v)
{
    // In y-up space a frame's top edge is its larger y, bottom().
    const double ax = h == 1 ? frame.right() - sideInset : frame.left() + sideInset;
    const double ay = v == 1 ? frame.bottom() - bar / 2 : frame.top() + bar / 2;
    const QRectF visible = screen.visible;
    int side = h;
    bool upper = v > 0;
    if (!expanded) {
        side = sideOf((ax - visible.x()) / std::max(visible.width(), 1.0));
        upper = (ay - visible.y()) / std::max(visible.height(), 1.0) > 0.5;
    }
    double fx = fraction(ax - visible.x(), visible.width());
    double fy = fraction(ay - visible.y(), visible.height());
    if (side == -1)
        fx = std::min(fx, 0.329);
    else if (side == 1)
        fx = std::max(fx, 0.671);
    else
        fx = std::clamp(fx, 0.33, 0.67);
    fy = upper ? std::max(fy, 0.501) : std::min(fy, 0.5);
    return {screen.number, fx, fy};
}

} // namespace meeting_panel
