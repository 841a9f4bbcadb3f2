#include "look/nimbo_floating.h"

#include "look/nimbo_picture_item.h"

#include <QEasingCurve>
#include <QQuickWindow>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

#include <cmath>

namespace look {

namespace {

constexpr qreal bobHeight = 8;
constexpr int bobMilliseconds = 2500;

QVariantAnimation *leg(qreal from, qreal to)
{
    auto *animation = new QVariantAnimation;
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(bobMilliseconds);
    // The usual ease-in-ease-out timing: a cubic Bézier through (0.42, 0) and (0.58, 1).
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    animation->setEasingCurve(easing);
    return animation;
}

} // namespace

FloatingNimbo::FloatingNimbo(QQuickItem *parent)
    : QQuickItem(parent)
    , picture_(new NimboPictureItem(this))
{
}

FloatingNimbo::~FloatingNimbo()
{
    if (bob_)
        bob_->stop();
}

QImage FloatingNimbo::image() const
{
    return picture_->picture();
}

void FloatingNimbo::setImage(const QImage &image)
{
    if (image.cacheKey() == picture_->picture().cacheKey())
        return;
    picture_->setPicture(image);
    Q_EMIT imageChanged();
}

void FloatingNimbo::setFloats(bool floats)
{
    if (floats == floats_)
        return;
    floats_ = floats;
    applyFloating();
    Q_EMIT floatsChanged();
}

bool FloatingNimbo::bobbing() const
{
    return bob_ && bob_->state() == QAbstractAnimation::Running;
}

void FloatingNimbo::applyFloating()
{
    if (!floats_) {
        if (bob_)
            bob_->stop(); // and it deletes itself
        liftTo(0);
        return;
    }
    if (bobbing())
        return; // already floating: leave the motion where it is
    auto *group = new QSequentialAnimationGroup(this);
    for (QVariantAnimation *half : {leg(0, bobHeight), leg(bobHeight, 0)}) {
        connect(half, &QVariantAnimation::valueChanged, this, [this](const QVariant &lift) {
            if (floats_)
                liftTo(lift.toReal());
        });
        group->addAnimation(half);
    }
    group->setLoopCount(-1);
    bob_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void FloatingNimbo::liftTo(qreal lift)
{
    lift_ = lift;
    // Up is toward -y on screen. An unchanged position leaves the window as it is.
    const qreal pixel = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    picture_->setY(-std::round(lift * pixel) / pixel);
}

void FloatingNimbo::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    picture_->setSize(newGeometry.size());
}

} // namespace look
