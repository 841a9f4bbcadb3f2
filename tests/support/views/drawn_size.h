#pragma once

class QQuickItem;
class QString;

namespace test_support {

// Whether `item` is the kit's half-size text (FractionalSizeText), which lays its text out and
// draws its glyphs itself.
bool isKitText(const QQuickItem *item);

// The pixel size the letters of a text are drawn at on screen: the size of the font its text
// item lays them out with, times the scale that item is drawn at in the scene. `item` is a
// text item, or an item holding one (the first found, depth first: a row, a button with
// its caption); -1 when there is none.
double drawnPixelSize(QQuickItem *item);

// The first text item (a Text or a kit's half-size text) under `root` (itself included), shown
// or not, whose whole text is exactly `text`; null when there is none.
QQuickItem *textItem(QQuickItem *root, const QString &text);

} // namespace test_support
