#include "look/fractional_text_node.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <cmath>

namespace look {

namespace {

void drawGlyphs(QPainter &painter, const FractionalTextGlyphs &glyphs)
{
    painter.setPen(glyphs.color);
    for (const QGlyphRun &run : glyphs.runs)
        painter.drawGlyphRun(QPointF(), run);
}

bool software(QQuickWindow *window)
{
    return window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

// Another scene graph: the glyphs painted into a texture at the window's pixel density.
QSGNode *textureNode(QSGNode *old, QQuickWindow *window, const FractionalTextGlyphs &glyphs)
{
    auto *node = old ? static_cast<QSGImageNode *>(old) : window->createImageNode();
    const QRectF bounds = glyphs.bounds.toAlignedRect();
    const qreal density = window->effectiveDevicePixelRatio();
    QImage image(std::max(1, int(std::ceil(bounds.width() * density))),
        std::max(1, int(std::ceil(bounds.height() * density))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-bounds.topLeft());
    drawGlyphs(painter, glyphs);
    painter.end();
    node->setTexture(window->createTextureFromImage(image));
    node->setOwnsTexture(true);
    node->setRect(bounds);
    node->setFiltering(QSGTexture::Linear);
    return node;
}

} // namespace

FractionalTextNode::FractionalTextNode(QQuickWindow *window)
    : window_(window)
{
}

void FractionalTextNode::setGlyphs(FractionalTextGlyphs glyphs)
{
    glyphs_ = std::move(glyphs);
    markDirty(QSGNode::DirtyMaterial);
}

void FractionalTextNode::render(const RenderState *state)
{
    auto *painter = static_cast<QPainter *>(
        window_->rendererInterface()->getResource(window_, QSGRendererInterface::PainterResource));
    if (!painter)
        return;
    // The region given is what to paint, in the window's pixels (set before the item's
    // transform): the glyphs' dirty part within every clip above them. It is empty when a clip
    // hides them all (a row scrolled out of its list), and then nothing is painted.
    const QRegion *region = state->clipRegion();
    if (!region || region->isEmpty())
        return;
    painter->setClipRegion(*region, Qt::IntersectClip);
    painter->setTransform(matrix()->toTransform());
    painter->setOpacity(inheritedOpacity());
    drawGlyphs(*painter, glyphs_);
}

QSGRenderNode::StateFlags FractionalTextNode::changedStates() const
{
    return {};
}

QSGRenderNode::RenderingFlags FractionalTextNode::flags() const
{
    // Only the glyphs' rectangle is drawn: the renderer repaints just that area under them.
    return BoundedRectRendering;
}

QRectF FractionalTextNode::rect() const
{
    return glyphs_.bounds;
}

QSGNode *fractionalTextNode(QSGNode *old, QQuickWindow *window, FractionalTextGlyphs glyphs)
{
    if (!software(window))
        return textureNode(old, window, glyphs);
    auto *node = old ? static_cast<FractionalTextNode *>(old) : new FractionalTextNode(window);
    node->setGlyphs(std::move(glyphs));
    return node;
}

} // namespace look
