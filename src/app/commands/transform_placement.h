#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The arithmetic of the result panel, in the y-up space of pill::ScreenSpace.
namespace transform_placement {

// The card's fixed sizes: the panel is 600 wide (a 580 card in a 10-point margin); the
// result text is laid out 548 wide (less 16 on each side of the card), less a 6-point
// gutter for the scroll bar.
constexpr double panelWidth = 600;
constexpr double textFrameWidth = 548;
constexpr double textTrailingGutter = 6;

// The scroll area's height for a result that measures `measured` points: its rounded-up
// height plus 4, capped at half the visible frame, but never below 180.
double textHeight(double measured, const QRectF &visible);

// Where the panel of `size` goes: centred, 52 points above the visible frame's bottom,
// lowered to 10 points below its top when that is lower, never below its bottom.
QPointF origin(const QRectF &visible, const QSizeF &size);

} // namespace transform_placement
