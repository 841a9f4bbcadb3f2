#include "look/panel_shape.h"

#include "platform/floating_panels.h"

#include <QPainterPath>
#include <QPointer>
#include <QQuickItem>
#include <QWindow>

namespace panel_shape {

QRegion rounded(const QRectF &area, double radius)
{
    if (area.isEmpty())
        return {};
    QPainterPath path;
    const double corner = radius > 0 ? radius : area.height() / 2;
    path.addRoundedRect(area, corner, corner);
    return QRegion(path.toFillPolygon().toPolygon());
}

void follow(QWindow &window, QQuickItem &item, double radius)
{
    if (platform::FloatingPanels::shared().compositing())
        return;
    QPointer<QWindow> target(&window);
    QQuickItem *shaped = &item;
    const auto cut = [target, shaped, radius] {
        if (target)
            target->setMask(
                rounded(shaped->mapRectToScene(QRectF(0, 0, shaped->width(), shaped->height())), radius));
    };
    for (const auto change :
        {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged, &QQuickItem::heightChanged})
        QObject::connect(shaped, change, &window, cut);
    cut();
}

} // namespace panel_shape
