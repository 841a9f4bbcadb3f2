#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The desktop as the floating panels (the pill, the meeting panel) reason about it. Everything
// here is in the "y-up" space their placement rules are written in: x grows to the right, y
// grows upwards, and a rectangle's (x, y) is its bottom-left corner. `ScreenSpace` is the one
// converter from Qt's y-down global coordinates.
namespace desktop {

// Converts between Qt's global coordinates (y down) and the y-up space, mirrored about the
// bottom edge of the primary screen. The conversion is its own inverse.
class ScreenSpace {
public:
    explicit ScreenSpace(double primaryBottom)
        : base_(primaryBottom)
    {
    }
    QRectF flip(const QRectF &rect) const
    {
        return {rect.x(), base_ - rect.y() - rect.height(), rect.width(), rect.height()};
    }
    QPointF flip(QPointF point) const { return {point.x(), base_ - point.y()}; }

private:
    double base_;
};

// A stable 32-bit number for a screen, from its name (FNV-1a of the UTF-8 bytes); 0 for a
// screen without a name. Remembered spots name their screen by it.
quint32 screenNumber(const QString &name);

struct Screen {
    quint32 number = 0;
    QRectF frame; // y-up
    QRectF visible; // y-up: the frame less panels and docks (the work area)
};

struct Screens {
    QList<Screen> all;
    int main = -1; // index in `all` of the main screen; -1 when there is none
};

// The index of the first screen numbered `number`, else the main screen's (-1 without one).
int screenOrMain(quint32 number, const Screens &screens);

// The screen a dropped frame belongs to: the first whose frame intersects it and contains its
// centre; -1 when none does.
int dropScreen(const QRectF &frame, const Screens &screens);
// The screen under a point; -1 when none.
int screenAt(QPointF point, const Screens &screens);

// min(max(value, low), high): the lower bound first, so content larger than the room keeps
// its far edge inside and sticks out at the left or the bottom.
double keepWithin(double value, double low, double high);
// The origin of a `size` frame kept inside `visible`, on each axis lower bound first, so a
// frame larger than the visible frame ends flush with its right or top edge.
QPointF keepInside(QPointF origin, QSizeF size, const QRectF &visible);

// Where a press at `grab` in a window's own coordinates (from its top-left corner, y down) is
// on the desktop, for the window at `frame`. A floating panel dragged from a press counts the
// drag from there.
QPointF pressPoint(const QRectF &frame, QPointF grab);

// The desktop as Qt sees it now: the converter of the current primary screen, every screen
// with its work area (QScreen::availableGeometry()), and the pointer's position (asked of the
// window system, not taken from the last event a window received).
ScreenSpace qtSpace();
Screens qtScreens();
QPointF qtPointer();

} // namespace desktop
