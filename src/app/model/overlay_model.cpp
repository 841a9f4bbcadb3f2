/*
 * Keeps the floating pill's state. Each setter stores its value and emits the change signal only
 * when the value differs. The actions the views trigger are forwarded to callbacks the owner
 * installs, and do nothing while unset. A hover report starts a delayed check on the shared
 * timeline. A counter lets only the latest check run, and that check reports a drag stale when the
 * model still says dragging while the primary button is up.
 */
#include "app/model/overlay_model.h"

#include "platform/timeline.h"

#include <QMetaEnum>

#include <chrono>

OverlayModel::OverlayModel(QObject *parent)
    : QObject(parent)
{
}

void OverlayModel::setPhase(const Phase &phase)
{
    // Equality is OverlayPhase's operator==: same kind and same text.
    if (phase == phase_)
        return;
    phase_ = phase;
    Q_EMIT phaseChanged(phase_);
}

QString OverlayModel::phaseName() const
{
    // The enumerator's name from the Q_ENUM registration, such as "listening" for Kind::listening.
    return QString::fromLatin1(QMetaEnum::fromType<OverlayPhase::Kind>().valueToKey(int(phase_.kind())));
}

void OverlayModel::setLevel(double level)
{
    // Exact comparison, so any different level, however close, is announced.
    if (level == level_)
        return;
    level_ = level;
    Q_EMIT levelChanged(level_);
}

void OverlayModel::setBadge(const QString &badge)
{
    if (badge == badge_)
        return;
    badge_ = badge;
    Q_EMIT badgeChanged(badge_);
}

void OverlayModel::setSlow(bool slow)
{
    if (slow == slow_)
        return;
    slow_ = slow;
    Q_EMIT slowChanged(slow_);
}

void OverlayModel::setAlignment(Qt::Alignment alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    Q_EMIT alignmentChanged(alignment_);
}

void OverlayModel::setFaceTrailing(bool faceTrailing)
{
    if (faceTrailing == faceTrailing_)
        return;
    faceTrailing_ = faceTrailing;
    Q_EMIT faceTrailingChanged(faceTrailing_);
}

void OverlayModel::setDragging(bool dragging)
{
    if (dragging == dragging_)
        return;
    dragging_ = dragging;
    Q_EMIT draggingChanged(dragging_);
}

void OverlayModel::setMaxWidth(double maxWidth)
{
    if (maxWidth == maxWidth_)
        return;
    maxWidth_ = maxWidth;
    Q_EMIT maxWidthChanged(maxWidth_);
}

void OverlayModel::click()
{
    if (onClick_)
        onClick_();
}

void OverlayModel::cancel()
{
    if (onCancel_)
        onCancel_();
}

void OverlayModel::drag(bool ended, QPointF grab)
{
    if (onDrag_)
        onDrag_(ended, grab);
}

bool OverlayModel::contextClick(bool control)
{
    // False with no handler installed, so the view treats the click as an ordinary one.
    return onContextClick_ && onContextClick_(control);
}

void OverlayModel::setHover(bool inside)
{
    hovering_ = inside;
    // Each report bumps the counter. Example: enter (check 1, 250 ms), then leave 100 ms later
    // (check 2, 150 ms). When check 1 fires it finds 2 and does nothing.
    const quint64 work = ++hoverWork_;
    // The model is the context, so a check never outlives it.
    platform::Timeline::shared().after(
        std::chrono::milliseconds(inside ? hoverEnterMs : hoverLeaveMs), this, [this, work] {
            if (work == hoverWork_)
                checkHover();
        });
}

void OverlayModel::checkHover()
{
    // With no query installed the button counts as up, so a drag still marked as running is
    // reported stale.
    const bool buttonDown = primaryButtonDown_ && primaryButtonDown_();
    if (dragging_ && !buttonDown && onDragStale_)
        onDragStale_();
}
