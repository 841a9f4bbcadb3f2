#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace checks {

// The backdrop of the meeting card renderer, in pixels: `picture` scaled to cover `size`,
// zoomed by a further 1.6, its lower-left `size`; and the same blurred (a Gaussian of
// sigma 40 pixels over the picture extended at its edges).
struct CardBackdrop {
    QImage sharp;
    QImage blurred;
};

// Null images when the picture cannot be read: missing, not a picture, truncated, or larger
// than the reader's allocation limit.
CardBackdrop cardBackdrop(const QString &picture, QSize size);

// A Gaussian blur of `image` (any format; the result is ARGB32 premultiplied), the pixels
// beyond its edges taken as copies of the edge.
QImage gaussianBlur(const QImage &image, double sigma);

} // namespace checks
