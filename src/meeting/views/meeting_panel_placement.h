#pragma once

#include "look/desktop_space.h"
#include "store/prefs.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the meeting panel sits, as pure arithmetic in the y-up space of
// desktop::ScreenSpace. The panel is placed through one point, the spot's centre, tied to the
// folded recording bar (B high): 33 points inside the held side, B/2 from the held edge. An
// unfolding bar or a wider card therefore grows away from that corner and the folded bar keeps
// its place.
namespace meeting_panel {

inline constexpr double sideInset = 33;
// The default spot's distance from the left and bottom edges of the main screen's work area.
inline constexpr double defaultMargin = 16;

struct Spot {
    int screen = -1; // index in Screens::all
    QPointF centre;
    int h = -1; // -1 left, 0 middle third (placed like the left), 1 right
    int v = -1; // 1 upper half, -1 lower half
    friend bool operator==(const Spot &, const Spot &) = default;
};

// The remembered spot on its screen (or, when that screen is gone, on the main screen), else
// the default: the folded bar 16 points from the left and bottom edges of the main screen's
// work area. Nothing without a main screen.
std::optional<Spot> spot(const std::optional<ScreenSpot> &saved, const desktop::Screens &screens, double bar);

// The panel's frame for content of `content` size at `spot`, kept inside `visible`, lower
// bound first (a frame larger than the work area ends flush with its right or top edge).
QRectF frame(const Spot &spot, double bar, QSizeF content, const QRectF &visible);

// The screen a frame belongs to: the first whose frame holds the frame's mid-point, else the
// one it overlaps most, else the main screen; -1 when there is none.
int screenOf(const QRectF &frame, const desktop::Screens &screens);

// The panel's origin while dragged: where it was when the drag began plus the pointer's
// translation (y up), kept inside the work area of the screen under the new frame.
QPointF dragOrigin(QPointF start, QSizeF translation, QSizeF size, const desktop::Screens &screens);

// The spot a drop of `frame` on `screen` remembers. The centre comes from the current sides
// (`h`, `v`); the new sides from where that centre lies, except while unfolded, where the
// sides stay so that the panel does not jump when released; the fractions are held inside
// their sides' band so that spot() finds the same sides again.
ScreenSpot drop(const QRectF &frame, const desktop::Screen &screen, double bar, bool expanded, int h, int v);

} // namespace meeting_panel
