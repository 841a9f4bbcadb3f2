#pragma once

#include "look/mascot_mood.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QString>

class QPainter;

namespace look {

// Nimbo, the mascot, as vector graphics. Everything works on a fixed design grid of
// 200 × 200 units (origin at the top left, x to the right, y downward); the caller sets the
// painter's transform so that the grid lands where it wants. Nothing here scales.
class NimboDrawing {
public:
    NimboDrawing() = delete;

    // An sRGB colour without alpha: each drawing step picks its own opacity.
    struct Rgb {
        double red;
        double green;
        double blue;
        QColor at(double alpha) const
        {
            return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
        }
    };

    static constexpr Rgb ink{45 / 255.0, 36 / 255.0, 64 / 255.0}; // outlines, eyes, mouths
    static constexpr Rgb nimbo{255 / 255.0, 247 / 255.0, 243 / 255.0}; // body
    static constexpr Rgb matcha{109 / 255.0, 187 / 255.0, 124 / 255.0}; // leaf
    static constexpr Rgb cheek{255 / 255.0, 159 / 255.0, 180 / 255.0}; // cheeks, tongue
    static constexpr Rgb drop{142 / 255.0, 197 / 255.0, 255 / 255.0}; // sweat drop
    static constexpr Rgb star{255 / 255.0, 201 / 255.0, 77 / 255.0}; // little stars

    // The rounded dome of the body, from y = 42 to y = 175 and x = 16 to 184.
    static const QString bodyOutline;

    // Builds a path from a compact path string: the M, L, C, Q, A and Z commands of the SVG
    // path syntax with absolute grid coordinates. Unknown commands are skipped, unreadable
    // numbers count as 0; it never fails.
    static QPainterPath path(const QString &text);

    // The full-colour mascot for a mood, with open or blinking eyes. Leaves the painter's
    // state as it found it.
    static void draw(QPainter &painter, NimboMood mood, bool blink);

    // The happy mascot, eyes open, without its smile: for a view that draws a talking mouth of
    // its own in the smile's place, centred on `smileCentre`.
    static void drawWithoutMouth(QPainter &painter);
    static constexpr QPointF smileCentre{100, 131.25};

    // The outline filled in opaque black with the eyes and a sound-wave mouth cut out
    // (transparent), for the status-area icon. Draw it on a transparent surface.
    static void drawSilhouette(QPainter &painter);
};

} // namespace look
