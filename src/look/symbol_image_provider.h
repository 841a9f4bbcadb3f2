#pragma once

#include <QQuickImageProvider>

namespace look {

// Draws the bundled symbol images (SVGs named after the symbol names the views use, such as
// "speaker.wave.2" or "xmark"), tinted with one colour, at the requested size:
//
//     image://symbol/<name>?color=<rrggbb or aarrggbb>
//
// The SVG's own shapes only give the coverage; every painted pixel takes the colour, scaled by
// its coverage, so the same file serves every palette colour. Unknown names give a
// transparent square. Registered on every engine by look::prepareEngine(); the QML item
// `Symbol { name; size; color }` builds the address.
class SymbolImageProvider final : public QQuickImageProvider {
public:
    SymbolImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The resource file of a symbol name, empty when the name is not a bundled symbol.
    static QString resourcePath(const QString &name);
    // Renders `name` at `pixels` × `pixels` in `color`; a transparent image when unknown.
    static QImage render(const QString &name, int pixels, const QColor &color);
};

} // namespace look
