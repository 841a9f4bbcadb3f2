// Where a floating window's tooltip goes: beside the window, on the side away from the edge
// the window is held by, centred on its item and kept inside the work area.
#include "look/panel_tooltip.h"

#include <QRect>

#include <gtest/gtest.h>

namespace {

TEST(PanelTooltip, PlacedBesideThePanelAwayFromTheEdgeItIsHeldBy)
{
    const QSize tip(200, 24);
    const QRect below30(0, 30, 1600, 1170); // a desktop panel along the top
    const QRect second(1600, 0, 1000, 800); // a second screen, right of the first
    struct Case {
        const char *name;
        QRect area;
        QRect panel;
        QRectF item;
        QPoint expected;
    };
    const Case cases[] = {
        // Held by the lower half: above the window, kept inside the work area's left edge.
        {"folded bar at the bottom left", below30, QRect(16, 1118, 112, 66), QRectF(34, 1128, 90, 46),
            QPoint(0, 1118 - 4 - 24)},
        // Held by the upper half: below the window, kept inside its right edge.
        {"offer at the top right", below30, QRect(1204, 46, 380, 56), QRectF(1550, 65, 18, 18),
            QPoint(1600 - 200, 46 + 56 + 4)},
        // Room on both sides: centred on the item.
        {"unfolded bar low in the middle", below30, QRect(600, 700, 380, 231), QRectF(700, 880, 90, 46),
            QPoint(745 - 100, 700 - 4 - 24)},
        {"folded bar on the second screen", second, QRect(1610, 20, 112, 66), QRectF(1618, 30, 90, 46),
            QPoint(1600, 20 + 66 + 4)},
    };
    for (const Case &c : cases) {
        const QPoint at = PanelTooltip::place(c.panel, c.item, tip, c.area);
        EXPECT_EQ(at, c.expected) << c.name;
        EXPECT_FALSE(QRect(at, tip).intersects(c.panel)) << c.name;
    }
}

} // namespace
