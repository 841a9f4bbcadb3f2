#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QSGRenderNode>

class QQuickWindow;
class QSGNode;

namespace look {

// Glyphs to draw, each run with its font at the size it is drawn at, in the item's
// coordinates; `bounds` holds their ink.
struct FractionalTextGlyphs {
    QList<QGlyphRun> runs;
    QColor color;
    QRectF bounds;
};

// Draws glyphs with the software scene graph's own painter, as its text nodes do: on the
// window's pixels, with the item's transform, opacity and clip, so that they blend as any
// text of the window does. A glyph run keeps its font's fractional pixel size there, which a
// text item's font cannot.
class FractionalTextNode : public QSGRenderNode {
public:
    explicit FractionalTextNode(QQuickWindow *window);

    void setGlyphs(FractionalTextGlyphs glyphs);

    void render(const RenderState *state) override;
    StateFlags changedStates() const override;
    RenderingFlags flags() const override;
    QRectF rect() const override;

private:
    QQuickWindow *window_;
    FractionalTextGlyphs glyphs_;
};

// The node that shows `glyphs` in `window`, made anew or updated from `old` (null at first):
// a FractionalTextNode with the software scene graph; with another one (QT_QUICK_BACKEND),
// whose render nodes draw with the GPU's own commands, a texture the glyphs are painted into.
QSGNode *fractionalTextNode(QSGNode *old, QQuickWindow *window, FractionalTextGlyphs glyphs);

} // namespace look
