#pragma once

#include "meeting/meeting_phase.h"
#include "meeting/views/meeting_panel_surface.h"
#include "meeting/views/meeting_panel_ui.h"
#include "store/prefs.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class MeetingController;
class QQmlEngine;
class QQuickWindow;

namespace platform {
class Timeline;
}

// The meeting flow's floating panel: follows the controller's phase (hidden at idle, shown
// otherwise; an offer slides in when it appears on a hidden panel; the offer, the ready report
// and the failure are hidden again after 45, 12 and 8 s unless the phase changed), places the
// panel at the user's remembered spot ("meetingSpot") or 16 points from the bottom-left of
// the main screen's work area, unfolds the recording bar on a click, lets the user drag the
// panel anywhere and remembers the drop. The window is made at the first phase that is not
// idle and never takes the focus from the user's window.
//
// One per run, made by the application for the run's controller; main thread. Delays and the
// hops that follow published changes run on platform::Timeline.
class MeetingPanel : public QObject {
    Q_OBJECT

public:
    static constexpr int offerShownMs = 45000;
    static constexpr int doneShownMs = 12000;
    static constexpr int failureShownMs = 8000;
    static constexpr int slideMs = 200;
    static constexpr double slideDistance = 8;
    // Recording reaches this many seconds: the clock may widen, the bar is placed again.
    static constexpr double longRecording = 3600;

    struct Parts {
        MeetingController *controller = nullptr; // the run's one when null
        std::unique_ptr<MeetingPanelWindow> window; // Qt Quick's when null
        std::unique_ptr<MeetingPanelDesktop> desktop; // Qt's screens when null
        platform::Timeline *timeline = nullptr; // the shared one when null
        std::function<bool()> reducedMotion; // the desktop's setting when empty
        // The engine the real window loads its views with; one of its own when empty.
        std::function<QQmlEngine &()> engine;
    };

    explicit MeetingPanel(Parts parts, QObject *parent = nullptr);
    ~MeetingPanel() override;

    // Sizes the window to its content and puts it at the remembered spot. Nothing while the
    // phase is idle, while a drag is under way or without a screen.
    void place();

    MeetingPanelUI &ui() { return *ui_; }
    const MeetingPanelUI &ui() const { return *ui_; }
    MeetingPanelWindow &window() { return *window_; }
    // The window's origin when the current drag began; only while a drag is under way.
    const std::optional<QPointF> &dragOrigin() const { return dragOrigin_; }
    // The real window, once made; null with a window of the tests'.
    QQuickWindow *quickWindow() const;

    // Remembers the panel's spot ("meetingSpot") in the current settings store.
    static void storeSpot(const ScreenSpot &spot);

private:
    void controllerChanged();
    void uiChanged();
    void update(const MeetingPhase &phase);
    void slideIn();
    void cardDragBegin(QPointF grab);
    void cardDragMove();
    void dragMove(QSizeF translation);
    void dragEnd();
    void watchLive();
    void soon(std::function<void()> work);

    MeetingController &controller_;
    platform::Timeline &timeline_;
    std::unique_ptr<MeetingPanelUI> ui_;
    std::unique_ptr<MeetingPanelWindow> window_;
    std::unique_ptr<MeetingPanelDesktop> desktop_;
    std::function<bool()> reducedMotion_;
    std::optional<QPointF> dragOrigin_;
    // Where the press that began a card's drag was on the desktop; only during such a drag.
    std::optional<QPointF> cardPress_;
    // A pending hide runs while its number is still this one: every new phase raises it.
    quint64 hideWork_ = 0;

    // The values last seen, so that only real changes are followed.
    MeetingPhase phase_;
    std::optional<QString> step_;
    bool longRecording_ = false;
    bool hover_ = false;
    bool expanded_ = false;
};
