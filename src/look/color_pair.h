#pragma once

#include <QColor>

namespace look {

// A colour that exists once for the dark interface (night) and once for the light one
// (day); which side is drawn is decided by the appearance of the view drawing it.
struct ColorPair {
    QColor night;
    QColor day;

    QColor resolve(bool dark) const { return dark ? night : day; }
    friend bool operator==(const ColorPair &, const ColorPair &) = default;
};

} // namespace look
