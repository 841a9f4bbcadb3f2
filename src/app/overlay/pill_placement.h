#pragma once

#include "store/prefs.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where the pill sits, as pure arithmetic. Everything here is in the "y-up" desktop space the
// placement rules are written in: x grows to the right, y grows upwards, and a rectangle's
// (x, y) is its bottom-left corner. `ScreenSpace` is the one converter from Qt's y-down
// global coordinates.
namespace pill {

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
// screen without a name.
quint32 screenNumber(const QString &name);

struct Screen {
    quint32 number = 0;
    QRectF frame; // y-up
    QRectF visible; // y-up: the frame less panels and docks
};

struct Screens {
    QList<Screen> all;
    int main = -1; // index in `all` of the main screen; -1 when there is none
};

// The anchor the saved spot chose: h -1 left, 0 centre, 1 right; v 1 upper half, -1 lower.
struct Spot {
    int screen = -1; // index in Screens::all
    QPointF centre;
    int h = 0;
    int v = -1;
    friend bool operator==(const Spot &, const Spot &) = default;
};

// The older "pillPosition" point converted to the y fraction of "pillSpot".
double convertedPositionY(QPointF position, double visibleHeight, double restHeight);

// The pill's spot: the saved one on its screen (or on the main screen when that screen is
// gone), else the default: centred, the rest-size pill's bottom edge 10 points above the
// bottom of the main screen's visible frame. Nothing without a main screen.
std::optional<Spot> spot(const std::optional<ScreenSpot> &saved, const Screens &screens, QSizeF rest);

struct Placement {
    QRectF frame; // y-up
    Qt::Alignment alignment;
    bool faceTrailing = false;
    friend bool operator==(const Placement &, const Placement &) = default;
};

// The window's frame for content of `content` size at `spot`: the anchored edges stay where
// the rest-size pill has them; kept inside the visible frame, lower bound first.
Placement place(const Spot &spot, const QRectF &visible, QSizeF rest, QSizeF content);

// The window's origin while dragging: the pointer's offset since the drag began, kept inside
// the visible frame (lower bound first).
QPointF dragOrigin(
    QPointF mouse, QPointF startMouse, QPointF startOrigin, const QRectF &visible, QSizeF window);

// The screen a dropped frame belongs to: the first whose frame intersects it and contains its
// centre; -1 when none does.
int dropScreen(const QRectF &frame, const Screens &screens);
// The screen under a point; -1 when none.
int screenAt(QPointF point, const Screens &screens);

// The spot a drop saves: the anchor point the frame's position chose, as fractions of the
// visible frame, clamped to 0…1.
ScreenSpot dropSpot(const QRectF &frame, const Screen &screen, QSizeF rest);

} // namespace pill
