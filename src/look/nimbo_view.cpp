#include "look/nimbo_view.h"
#include "look/look_log.h"

#include "look/appearance.h"
#include "look/mascot_drawing.h"
#include "look/nimbo_art.h"
#include "look/theme.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QtQml/qqml.h>

namespace look {

namespace {
}

void paintNimbo(
    QPainter &painter, QPointF origin, qreal side, NimboMood mood, bool blink, const QImage *picture)
{
    painter.save();
    if (mood == NimboMood::endormi)
        painter.setOpacity(painter.opacity() * 0.72);
    if (picture && !picture->isNull()) {
        // Fitted into the square, keeping its proportions.
        QSizeF fitted = QSizeF(picture->size()).scaled(side, side, Qt::KeepAspectRatio);
        const QRectF target(origin.x() + (side - fitted.width()) / 2,
            origin.y() + (side - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *picture);
    } else {
        painter.translate(origin);
        painter.scale(side / 200.0, side / 200.0);
        NimboDrawing::draw(painter, mood, blink);
    }
    painter.restore();
}

NimboView::NimboView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Without a QML engine around (an item built in C++ before the module is loaded) there is
    // no attached appearance: follow the application's appearance then.
    connect(&Theme::shared(), &Theme::appearanceChanged, this, [this] { update(); });
}

void NimboView::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    watchAppearance();
}

void NimboView::watchAppearance()
{
    // The attached appearance exists only for an item that a QML engine made; asking for it
    // earlier (in the constructor, or for an item made in C++) would leave behind QML data
    // that nothing owns.
    if (appearance_ || !qmlContext(this))
        return;
    appearance_ = Appearance::attachedTo(this, true);
    if (appearance_)
        connect(appearance_, &AppearanceAttached::darkChanged, this, [this] { update(); });
}

void NimboView::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange || change == ItemParentHasChanged) {
        watchAppearance();
        update();
    }
    // What was not painted while hidden is painted before the frame that shows it.
    if (change == ItemVisibleHasChanged && data.boolValue)
        update();
    QQuickPaintedItem::itemChange(change, data);
}

bool NimboView::dark() const
{
    return appearance_ ? appearance_->dark() : Appearance::isDark(this);
}

void NimboView::setMood(NimboMood mood)
{
    if (mood == mood_)
        return;
    mood_ = mood;
    Q_EMIT moodChanged();
    update();
}

void NimboView::setMoodName(const QString &name)
{
    if (const auto mood = nimboMoodNamed(name))
        setMood(*mood);
    else
        qCWarning(lookLog) << "Parlio : unknown mascot mood" << name;
}

void NimboView::setSize(qreal size)
{
    if (size == size_)
        return;
    size_ = size;
    setImplicitSize(size, size);
    Q_EMIT sizeChanged();
    update();
}

void NimboView::setBlink(bool blink)
{
    if (blink == blink_)
        return;
    blink_ = blink;
    Q_EMIT blinkChanged();
    update();
}

void NimboView::paint(QPainter *painter)
{
    // The scene graph has a painted item paint even while it or an ancestor is hidden (a card
    // makes the mascot of its icon placeholder whether or not the placeholder shows); the
    // drawing is the dearest part of such a frame, and nobody sees it.
    if (!isVisible())
        return;
    const qreal side = size_ > 0 ? size_ : std::min(width(), height());
    if (side <= 0)
        return;
    const QPointF origin((width() - side) / 2, (height() - side) / 2);
    const std::optional<QImage> &picture = NimboArt::forAppearance(dark());
    paintNimbo(*painter, origin, side, mood_, blink_, picture ? &*picture : nullptr);
}

} // namespace look
