#pragma once

#include <QImage>

class QByteArray;

namespace look {

// The icon that the bytes of an icon file hold, told from those bytes whatever the file is
// named: a PNG, JPEG or XPM picture, or an SVG drawing, as written or gzip-compressed. Each is
// read by the reader of what it is, named to Qt: left to guess, Qt reads a drawing named
// ".png" with its SVG reader, which opens the files the drawing names (a FIFO there holds the
// window for good) and inflates a compressed one without limit. Drawn at `side` pixels at
// most, in its proportions, as QIcon draws it. Null when the bytes are none of these, a
// picture larger than isModestPicture allows, a drawing svgImage refuses (more than
// `maxBytes` inflated, a picture it names by a file), or when it comes out with nothing to see.
QImage iconFromContent(const QByteArray &bytes, int side, qint64 maxBytes);

// Whether `bytes` are a PNG, JPEG or XPM picture of at most 2048 pixels a side, as its own
// header says. An icon needs no more; a picture that says more is read nowhere, as a few
// hundred kilobytes can hold a picture of gigabytes once decoded.
bool isModestPicture(const QByteArray &bytes);

} // namespace look
