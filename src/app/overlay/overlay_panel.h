#pragma once

#include "app/model/overlay_model.h"
#include "app/overlay/pill_surface.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QQmlEngine;

// The pill's window controller: owns the pill's model and its floating window, shows and
// hides the window as the phase changes, places it on the user's spot (an anchor of six:
// left, centre or right crossed with the upper or lower half of the screen, which decides
// the edge that stays still when the pill grows), never wider than that screen's visible
// frame (the model's maxWidth tells the views), lets the user drag it and remembers the drop
// in "pillSpot". The phase changes only through show() and hide().
//
// One instance per run, on the main thread; delays run on platform::Timeline.
class OverlayPanel : public QObject {
    Q_OBJECT

public:
    static constexpr int slowAfterMs = 8000;
    static constexpr int shrinkAfterMs = 320;

    // The real window and desktop. The window loads its views with `engine` when given (the
    // program's one engine for its views), else with an engine of its own.
    explicit OverlayPanel(QObject *parent = nullptr);
    explicit OverlayPanel(std::function<QQmlEngine &()> engine, QObject *parent = nullptr);
    // For tests: a window and a desktop of their own.
    OverlayPanel(
        std::unique_ptr<PillWindow> window, std::unique_ptr<PillDesktop> desktop, QObject *parent = nullptr);
    ~OverlayPanel() override;

    OverlayModel &model() { return model_; }

    // The only way to change the pill's phase: stores it, clears the slow notice (thinking
    // starts its 8 s count again), then hides the window for `hidden` or places and shows it.
    void show(const OverlayPhase &phase);
    // Back to rest (idle when the pill setting is on, else hidden) after `seconds`, unless
    // the phase changed meanwhile. A failure stays at least as long as its text takes to
    // read (failureSeconds), whatever its caller asks.
    void hide(double seconds);

    // How long a failure's text stays up: 4 s for up to 40 characters, 60 ms more for each
    // further one, at most 10 s.
    static double failureSeconds(const QString &text);

    // Fills the pill's context menu (right click, or Control-click unless listening). The
    // menu opens just after the press that asks for it, and is made again at each opening.
    void setOnContextMenu(std::function<void(QMenu &)> fill);

    // The pill's size at rest, measured once.
    QSizeF restSize();

    // Placement, also run after badge changes and drags.
    void place();

private:
    void drag(bool ended, QPointF grab);
    void finishDrag();
    // Where the window is: the frame last given to it. The window's own report of its frame
    // trails (X11 tells of a move some time after it is asked for, and a report may still
    // describe an earlier move), so a drag read from it would land one motion behind.
    QRectF frame() const;
    void moveWindow(const QRectF &frame);
    bool contextClick(bool control);
    void openContextMenu();
    void placeSoon();

    OverlayModel model_;
    std::unique_ptr<PillWindow> window_;
    std::unique_ptr<PillDesktop> desktop_;
    std::function<void(QMenu &)> onContextMenu_;
    QPointer<QMenu> menu_;
    std::optional<QSizeF> restSize_;
    std::optional<QRectF> given_;
    struct DragStart {
        QPointF mouse;
        QPointF origin;
    };
    std::optional<DragStart> dragStart_;
    quint64 shrinkWork_ = 0; // the pending shrink's number; a new placement replaces it
    quint64 slowWork_ = 0;
};
