#include "meeting/views/meeting_panel_ui.h"

#include "platform/timeline.h"

#include <QtMath>

#include <chrono>

MeetingPanelUI::MeetingPanelUI(platform::Timeline *timeline, QObject *parent)
    : QObject(parent)
    , timeline_(timeline ? *timeline : platform::Timeline::shared())
{
}

void MeetingPanelUI::setHoverNow(bool hover)
{
    if (hover_ == hover)
        return;
    hover_ = hover;
    Q_EMIT changed();
}

void MeetingPanelUI::setExpanded(bool expanded)
{
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    Q_EMIT changed();
}

void MeetingPanelUI::setH(int h)
{
    if (h_ == h)
        return;
    h_ = h;
    Q_EMIT changed();
}

void MeetingPanelUI::setV(int v)
{
    if (v_ == v)
        return;
    v_ = v;
    Q_EMIT changed();
}

void MeetingPanelUI::setHover(bool inside)
{
    hovering_ = inside;
    const quint64 generation = ++hoverGeneration_;
    const std::chrono::milliseconds delay(inside ? enterDelayMs : leaveDelayMs);
    timeline_.after(delay, this, [this, inside, generation] {
        if (generation != hoverGeneration_ || dragging_ || hovering_ != inside)
            return;
        setHoverNow(inside);
    });
}

std::unique_ptr<MeetingPanelUI> MeetingPanelUI::copy(
    std::optional<bool> hover, std::optional<bool> expanded) const
{
    auto other = std::make_unique<MeetingPanelUI>(&timeline_);
    other->hover_ = hover.value_or(hover_);
    other->expanded_ = expanded.value_or(expanded_);
    other->h_ = h_;
    other->v_ = v_;
    return other;
}

void MeetingPanelUI::handlePress(QPointF screen)
{
    down_ = screen;
    moved_ = false;
}

void MeetingPanelUI::handleMove(QPointF screen)
{
    if (!down_)
        return;
    const QPointF t = screen - *down_;
    if (!moved_) {
        if (qHypot(t.x(), t.y()) < handleDragDistance)
            return;
        moved_ = true;
        dragging_ = true;
        onDragBegin();
    }
    onDragMove(QSizeF(t.x(), -t.y()));
}

void MeetingPanelUI::handleRelease()
{
    if (!down_)
        return;
    const bool moved = moved_;
    down_.reset();
    moved_ = false;
    if (!moved) {
        onClick();
        return;
    }
    endDrag();
}

void MeetingPanelUI::handleLost()
{
    if (!down_)
        return;
    const bool moved = moved_;
    down_.reset();
    moved_ = false;
    if (moved)
        endDrag();
}

void MeetingPanelUI::cardPress()
{
    // A drag whose release never came (its press lost on the way) ends before the new press.
    if (cardDragging_) {
        cardDragging_ = false;
        endDrag();
    }
    cardDown_ = true;
    cardPressDragged_ = false;
}

void MeetingPanelUI::cardMove(QPointF press, QPointF at)
{
    if (!cardDown_)
        return;
    if (!cardDragging_) {
        const QPointF t = at - press;
        if (qHypot(t.x(), t.y()) < cardDragDistance)
            return;
        cardDragging_ = true;
        cardPressDragged_ = true;
        dragging_ = true;
        onCardDragBegin(press);
    }
    onCardDragMove();
}

void MeetingPanelUI::cardRelease()
{
    if (!cardDown_)
        return;
    cardDown_ = false;
    if (!cardDragging_)
        return;
    cardDragging_ = false;
    endDrag();
}

void MeetingPanelUI::endDrag()
{
    onDragEnd();
    dragging_ = false;
    setHover(hovering_);
}

void MeetingPanelUI::dropDrag()
{
    down_.reset();
    moved_ = false;
    // A card's press that was a drag stays one: its release clicks nothing either.
    cardDown_ = false;
    cardDragging_ = false;
    dragging_ = false;
}
