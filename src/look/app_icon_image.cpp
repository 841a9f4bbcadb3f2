#include "look/app_icon_image.h"

#include "look/app_icon_cache.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

namespace look {

AppIconImage::AppIconImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void AppIconImage::setPath(const QString &path)
{
    if (path == path_)
        return;
    path_ = path;
    load();
    Q_EMIT pathChanged();
}

void AppIconImage::setGeneric(bool generic)
{
    if (generic == generic_)
        return;
    generic_ = generic;
    load();
    Q_EMIT genericChanged();
}

void AppIconImage::load()
{
    const bool had = hasImage();
    if (path_.isEmpty())
        image_ = QImage();
    else
        image_ = generic_ ? AppIconCache::icon(path_) : AppIconCache::ownIcon(path_);
    imageChanged_ = true;
    update();
    if (hasImage() != had)
        Q_EMIT hasImageChanged();
}

QSGNode *AppIconImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (image_.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        imageChanged_ = true;
    }
    if (imageChanged_) {
        node->setTexture(window()->createTextureFromImage(image_));
        imageChanged_ = false;
    }
    node->setFiltering(QSGTexture::Linear);
    node->setRect(boundingRect());
    return node;
}

} // namespace look
