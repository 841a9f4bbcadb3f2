#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Timeline;
}

// The view state the meeting panel's window and its views share: the pointer resting on the
// bar (applied late, so that grazing the bar does not make it jump), the unfolded recording
// bar, the side of the screen the panel is held by, and the actions the window fills in.
// The views report hover, clicks and drags here; what to do with them is the window's.
class MeetingPanelUI : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hover READ hover WRITE setHoverNow NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    // -1 left third, 0 middle third, 1 right third of the screen.
    Q_PROPERTY(int h READ h WRITE setH NOTIFY changed)
    // -1 lower half, 1 upper half.
    Q_PROPERTY(int v READ v WRITE setV NOTIFY changed)

public:
    // A press turns into a drag of the handle from this distance, in points, and into a drag
    // of a card from this one: under it, the press is a click.
    static constexpr double handleDragDistance = 4;
    static constexpr double cardDragDistance = 3;
    static constexpr int enterDelayMs = 200;
    static constexpr int leaveDelayMs = 300;

    // Delays run on `timeline` (the shared one when null), which must outlive this object.
    explicit MeetingPanelUI(platform::Timeline *timeline = nullptr, QObject *parent = nullptr);

    bool hover() const { return hover_; }
    bool expanded() const { return expanded_; }
    int h() const { return h_; }
    int v() const { return v_; }
    // Direct writes, for the window and the screen generator; the views go through setHover.
    void setHoverNow(bool hover);
    void setExpanded(bool expanded);
    void setH(int h);
    void setV(int v);

    bool dragging() const { return dragging_; }
    bool hovering() const { return hovering_; }

    // What the window does with the views' gestures. onDragMove gets the pointer's whole
    // translation since the press, in points, y upwards. A card's drag begins with
    // onCardDragBegin, given where the press took hold of the panel in the window's own
    // coordinates (from its top-left corner, y down), and tells of each move after that with
    // onCardDragMove: the window follows the pointer from the press. Both kinds end with
    // onDragEnd.
    std::function<void()> onClick = [] {};
    std::function<void()> onDragBegin = [] {};
    std::function<void(QSizeF)> onDragMove = [](QSizeF) {};
    std::function<void(QPointF grab)> onCardDragBegin = [](QPointF) {};
    std::function<void()> onCardDragMove = [] {};
    std::function<void()> onDragEnd = [] {};

    // The pointer entered (true) or left the bar. Applied 0.2 s after entering, 0.3 s after
    // leaving, if it still holds then and no drag is under way; a drag re-applies the latest
    // state when it ends.
    Q_INVOKABLE void setHover(bool inside);

    // A state for views that are only measured: the sides copied, `hover` and `expanded` as
    // given (else as here), no actions and no pending hover.
    std::unique_ptr<MeetingPanelUI> copy(
        std::optional<bool> hover = std::nullopt, std::optional<bool> expanded = std::nullopt) const;

    // The recording bar's handle: a click, or a drag from 4 points on. Positions are the
    // pointer's on the screen (Qt's, y downwards); the press is lost (no click) when the
    // handle leaves its window.
    Q_INVOKABLE void handlePress(QPointF screen);
    Q_INVOKABLE void handleMove(QPointF screen);
    Q_INVOKABLE void handleRelease();
    Q_INVOKABLE void handleLost();

    // A press on a card, its buttons included: decided once, whatever the buttons show
    // meanwhile, whether it is a click (the button pressed takes it) or, from 3 points away
    // from the press, the card's drag. Positions are the window's own (from its top-left
    // corner, y down), the press's and the pointer's as one event gives them: the window has
    // not moved before the drag begins. The motion that makes the press a drag moves the
    // panel too, since on X11 one motion can carry a whole drag; then each motion, and the end.
    Q_INVOKABLE void cardPress();
    Q_INVOKABLE void cardMove(QPointF press, QPointF at);
    Q_INVOKABLE void cardRelease();
    // Whether the press under way, or the last one once released, has been the card's drag:
    // the card's buttons click only when it has not.
    Q_INVOKABLE bool cardPressDragged() const { return cardPressDragged_; }

    // A drag ended from outside (the window, when the phase changes under it): no drop.
    void dropDrag();

Q_SIGNALS:
    void changed();

private:
    void endDrag();

    platform::Timeline &timeline_;
    bool hover_ = false;
    bool expanded_ = false;
    int h_ = -1;
    int v_ = -1;
    bool dragging_ = false;
    bool hovering_ = false;
    // Raised by every setHover: a delayed change that finds another number was overtaken.
    quint64 hoverGeneration_ = 0;
    std::optional<QPointF> down_;
    bool moved_ = false;
    bool cardDown_ = false;
    bool cardDragging_ = false;
    bool cardPressDragged_ = false;
};
