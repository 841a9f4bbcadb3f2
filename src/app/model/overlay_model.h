#pragma once

#include "app/model/overlay_phase.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <limits>

// The floating pill's state: one instance for the whole run, owned by the pill's window
// controller and used on the main thread. The phase changes only through the controller's
// show() and hide(after:); the coordinator writes `level` and `badge`. Every change of a
// published member is announced with the new value, and only a real change is announced,
// so followers can take them over a queued connection. Delays run on platform::Timeline.
class OverlayModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(OverlayPhase phase READ phase WRITE setPhase NOTIFY phaseChanged)
    // The phase for views: "info", "error", "hidden", "idle", "listening", "thinking", "done".
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY phaseChanged)
    // The text of an info or error phase.
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY phaseChanged)
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QString badge READ badge WRITE setBadge NOTIFY badgeChanged)
    Q_PROPERTY(bool slow READ slow WRITE setSlow NOTIFY slowChanged)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(bool faceTrailing READ faceTrailing WRITE setFaceTrailing NOTIFY faceTrailingChanged)
    Q_PROPERTY(bool dragging READ dragging WRITE setDragging NOTIFY draggingChanged)
    Q_PROPERTY(double maxWidth READ maxWidth WRITE setMaxWidth NOTIFY maxWidthChanged)

public:
    using Phase = OverlayPhase;
    using Action = std::function<void()>;

    // How long the pointer must stay in, or out of, the pill before the hover check runs.
    static constexpr int hoverEnterMs = 250;
    static constexpr int hoverLeaveMs = 150;

    explicit OverlayModel(QObject *parent = nullptr);

    Phase phase() const { return phase_; }
    // Setting a phase equal to the current one announces nothing.
    void setPhase(const Phase &phase);
    QString phaseName() const;
    QString phaseText() const { return phase_.text(); }

    // The voice level while recording, 0 to 1.
    double level() const { return level_; }
    void setLevel(double level);

    // Short text beside the level bars while listening; empty for none.
    QString badge() const { return badge_; }
    void setBadge(const QString &badge);

    // The current thinking phase has lasted 8 s.
    bool slow() const { return slow_; }
    void setSlow(bool slow);

    // Where the content sits in the pill's window: left, centre or right, and top or bottom.
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

    // The pill is anchored in the right third of its screen.
    bool faceTrailing() const { return faceTrailing_; }
    void setFaceTrailing(bool faceTrailing);

    // A drag of the pill has moved it and is not finished yet.
    bool dragging() const { return dragging_; }
    void setDragging(bool dragging);

    // The widest the pill may be drawn: its screen's visible width, told by the panel where it
    // places the pill. A text longer than that room is cut at its end, so that the pill is
    // read from its start. Unbounded until told.
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double maxWidth);

    // The actions the views trigger; each does nothing until its owner sets it. Owners
    // capture themselves weakly.
    void setOnClick(Action action) { onClick_ = std::move(action); }
    void setOnCancel(Action action) { onCancel_ = std::move(action); }
    // A drag of the pill: `grab` is where the press that began it took hold of the pill, in the
    // window's own coordinates (from its top-left corner, y down).
    void setOnDrag(std::function<void(bool ended, QPointF grab)> action) { onDrag_ = std::move(action); }
    void setOnDragStale(Action action) { onDragStale_ = std::move(action); }
    // A right click, or a Control-click (`control`), on the pill: true when the owner took
    // it as a context click (a menu), false to handle it as an ordinary click.
    void setOnContextClick(std::function<bool(bool control)> action) { onContextClick_ = std::move(action); }
    // Whether the primary mouse button is down now; the panel gives the platform's answer.
    void setPrimaryButtonDown(std::function<bool()> query) { primaryButtonDown_ = std::move(query); }

    Q_INVOKABLE void click();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void drag(bool ended, QPointF grab);
    Q_INVOKABLE bool contextClick(bool control);

    // Told by the view each time the pointer enters or leaves the pill. After a short wait
    // (0.25 s in, 0.15 s out; only the latest wait counts) a drag still marked as running
    // while the button is up is reported stale.
    Q_INVOKABLE void setHover(bool inside);
    bool hovering() const { return hovering_; }

Q_SIGNALS:
    void phaseChanged(const OverlayPhase &phase);
    void levelChanged(double level);
    void badgeChanged(const QString &badge);
    void slowChanged(bool slow);
    void alignmentChanged(Qt::Alignment alignment);
    void faceTrailingChanged(bool faceTrailing);
    void draggingChanged(bool dragging);
    void maxWidthChanged(double maxWidth);

private:
    void checkHover();

    Phase phase_;
    double level_ = 0;
    QString badge_;
    bool slow_ = false;
    Qt::Alignment alignment_ = Qt::AlignHCenter | Qt::AlignBottom;
    bool faceTrailing_ = false;
    Action onClick_;
    Action onCancel_;
    std::function<void(bool, QPointF)> onDrag_;
    bool hovering_ = false;
    quint64 hoverWork_ = 0; // the number of the latest hover check; earlier ones do nothing
    bool dragging_ = false;
    double maxWidth_ = std::numeric_limits<double>::infinity();
    Action onDragStale_;
    std::function<bool()> primaryButtonDown_;
    std::function<bool(bool)> onContextClick_;
};
