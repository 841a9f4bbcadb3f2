#pragma once

#include "look/desktop_space.h"
#include "store/prefs.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where the pill sits, as pure arithmetic in the y-up space of desktop::ScreenSpace.
namespace pill {

using desktop::dropScreen;
using desktop::pressPoint;
using desktop::Screen;
using desktop::screenAt;
using desktop::screenNumber;
using desktop::Screens;
using desktop::ScreenSpace;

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
// the rest-size pill has them; kept inside the visible frame, lower bound first. A content
// wider than the visible frame gets its width (the body, told that width, cuts its text).
Placement place(const Spot &spot, const QRectF &visible, QSizeF rest, QSizeF content);

// The window's origin while dragging: the pointer's offset since the drag began, kept inside
// the visible frame (lower bound first).
QPointF dragOrigin(
    QPointF mouse, QPointF startMouse, QPointF startOrigin, const QRectF &visible, QSizeF window);

// The spot a drop saves: the anchor point the frame's position chose, as fractions of the
// visible frame, clamped to 0…1.
ScreenSpot dropSpot(const QRectF &frame, const Screen &screen, QSizeF rest);

} // namespace pill
