#include "look/nimbo_picture_item.h"

#include <QPainter>

namespace look {

NimboPictureItem::NimboPictureItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NimboPictureItem::setPicture(const QImage &picture)
{
    if (picture.cacheKey() == picture_.cacheKey())
        return;
    picture_ = picture;
    update();
}

void NimboPictureItem::paint(QPainter *painter)
{
    if (picture_.isNull())
        return;
    const QSizeF fitted = QSizeF(picture_.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture_);
}

} // namespace look
