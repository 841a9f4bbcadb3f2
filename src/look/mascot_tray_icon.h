#pragma once

#include <QImage>

namespace look {

// Which way the status-area silhouette is inked. Linux panels show a tray icon as it is
// (they do not tint template images), so the icon is drawn light for a dark panel and dark
// for a light one.
enum class TrayShade {
    light, // a light silhouette, for a dark panel
    dark, // a dark silhouette, for a light panel
};

// The mascot's silhouette (eyes and sound-wave mouth see-through) as a square image of
// `side` × `side` device pixels at the given device-pixel ratio, the body centred and
// filling the square. Transparent around the body.
QImage nimboTrayImage(int side, TrayShade shade, qreal devicePixelRatio = 1);

} // namespace look
