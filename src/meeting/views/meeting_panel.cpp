#include "meeting/views/meeting_panel.h"

#include "look/motion.h"
#include "meeting/meeting_controller.h"
#include "meeting/views/meeting_panel_placement.h"
#include "meeting/views/quick_meeting_panel_window.h"
#include "platform/timeline.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <chrono>

namespace {

using Kind = MeetingPhase::Kind;

// How long a card shows before the panel hides it; 0 for the phases it stays in.
int shownMs(Kind kind)
{
    switch (kind) {
    case Kind::prompt:
        return MeetingPanel::offerShownMs;
    case Kind::done:
        return MeetingPanel::doneShownMs;
    case Kind::failed:
        return MeetingPanel::failureShownMs;
    default:
        return 0;
    }
}

} // namespace

MeetingPanel::MeetingPanel(Parts parts, QObject *parent)
    : QObject(parent)
    , controller_(parts.controller ? *parts.controller : MeetingController::shared())
    , timeline_(parts.timeline ? *parts.timeline : platform::Timeline::shared())
    , ui_(std::make_unique<MeetingPanelUI>(&timeline_))
    , window_(std::move(parts.window))
    , desktop_(std::move(parts.desktop))
    , reducedMotion_(parts.reducedMotion ? std::move(parts.reducedMotion)
                                         : std::function<bool()>([] { return look::Motion::reduced(); }))
{
    if (!window_)
        window_ = std::make_unique<QuickMeetingPanelWindow>(controller_, *ui_, std::move(parts.engine));
    if (!desktop_)
        desktop_ = std::make_unique<QtMeetingPanelDesktop>();

    ui_->onClick = [this] {
        if (controller_.recording())
            ui_->setExpanded(!ui_->expanded());
    };
    ui_->onDragBegin = [this] { dragOrigin_ = window_->frame().topLeft(); };
    ui_->onDragMove = [this](QSizeF translation) { dragMove(translation); };
    ui_->onCardDragBegin = [this](QPointF grab) { cardDragBegin(grab); };
    ui_->onCardDragMove = [this] { cardDragMove(); };
    ui_->onDragEnd = [this] { dragEnd(); };

    step_ = controller_.processingStepText();
    longRecording_ = controller_.elapsed() >= longRecording;
    connect(&controller_, &MeetingController::changed, this, &MeetingPanel::controllerChanged);
    connect(ui_.get(), &MeetingPanelUI::changed, this, &MeetingPanel::uiChanged);
    desktop_->watch(this, [this] { soon([this] { place(); }); });

    // The current phase is followed like every later one.
    phase_ = controller_.currentPhase();
    soon([this, phase = phase_] { update(phase); });
    watchLive();
}

// The window and its views go before the view state they show.
MeetingPanel::~MeetingPanel()
{
    window_.reset();
}

QQuickWindow *MeetingPanel::quickWindow() const
{
    const auto *quick = dynamic_cast<const QuickMeetingPanelWindow *>(window_.get());
    return quick ? quick->window() : nullptr;
}

void MeetingPanel::storeSpot(const ScreenSpot &spot)
{
    Prefs::d().setValue(QStringLiteral("meetingSpot"), QVariantList{double(spot.screen), spot.x, spot.y});
}

void MeetingPanel::soon(std::function<void()> work)
{
    timeline_.after(std::chrono::milliseconds(0), this, std::move(work));
}

void MeetingPanel::controllerChanged()
{
    if (!(controller_.currentPhase() == phase_)) {
        phase_ = controller_.currentPhase();
        soon([this, phase = phase_] { update(phase); });
    }
    if (controller_.processingStepText() != step_) {
        step_ = controller_.processingStepText();
        soon([this] { place(); });
    }
    const bool long_ = controller_.elapsed() >= longRecording;
    if (long_ != longRecording_) {
        longRecording_ = long_;
        soon([this] { place(); });
    }
}

void MeetingPanel::uiChanged()
{
    bool moved = false;
    if (ui_->hover() != hover_) {
        hover_ = ui_->hover();
        moved = true;
    }
    if (ui_->expanded() != expanded_) {
        expanded_ = ui_->expanded();
        moved = true;
        watchLive();
    }
    if (moved)
        soon([this] { place(); });
}

// The live text is transcribed only while somebody can read it: the bar unfolded while
// recording.
void MeetingPanel::watchLive()
{
    controller_.setLiveWatching(ui_->expanded() && controller_.recording());
}

void MeetingPanel::update(const MeetingPhase &phase)
{
    ++hideWork_;
    if (phase.kind != Kind::recording) {
        ui_->setExpanded(false);
        ui_->setHoverNow(false);
        // A drag cut short by the phase ends here; its release stores nothing.
        dragOrigin_.reset();
        cardPress_.reset();
        ui_->dropDrag();
        controller_.setLiveWatching(false);
    }
    if (phase.kind == Kind::idle) {
        window_->orderOut();
        return;
    }
    const bool wasVisible = window_->isVisible();
    place();
    if (!wasVisible && phase.kind == Kind::prompt && !reducedMotion_())
        slideIn();
    else
        window_->orderFront();

    if (const int ms = shownMs(phase.kind); ms > 0) {
        const quint64 work = hideWork_;
        timeline_.after(std::chrono::milliseconds(ms), this, [this, work, phase] {
            if (work != hideWork_ || !(controller_.currentPhase() == phase))
                return;
            // Through the controller, which ends an unanswered offer and keeps an offer
            // whose microphone is opening.
            controller_.hideShown(phase.name());
        });
    }
}

void MeetingPanel::slideIn()
{
    const QRectF target = window_->frame();
    const double dy = ui_->v() > 0 ? slideDistance : -slideDistance;
    window_->slideIn(target.translated(0, dy), target, slideMs);
}

void MeetingPanel::place()
{
    if (controller_.currentPhase().kind == Kind::idle || dragOrigin_)
        return;
    const double bar = window_->barHeight(*ui_);
    const desktop::Screens screens = desktop_->screens();
    const std::optional<meeting_panel::Spot> spot = meeting_panel::spot(Prefs::meetingSpot(), screens, bar);
    if (!spot)
        return;
    ui_->setH(spot->h);
    ui_->setV(spot->v);
    const QSizeF content = window_->measure(*ui_);
    window_->setFrame(meeting_panel::frame(*spot, bar, content, screens.all.at(spot->screen).visible));
}

void MeetingPanel::cardDragBegin(QPointF grab)
{
    // The drag counts from the press, not from the pointer now: the card tells of it only
    // once the pointer has gone 3 points, and one quick motion may already have taken the
    // pointer all the way to the drop. The window has not moved since the press.
    const QRectF pressed = window_->frame();
    dragOrigin_ = pressed.topLeft();
    cardPress_ = desktop::pressPoint(pressed, grab);
}

// From the pointer as the desktop has it now: a position an event gives inside the window may
// be from before the window's last move, which the window system had not made yet.
void MeetingPanel::cardDragMove()
{
    if (!cardPress_)
        return;
    const QPointF pointer = desktop_->pointer();
    dragMove(QSizeF(pointer.x() - cardPress_->x(), pointer.y() - cardPress_->y()));
}

void MeetingPanel::dragMove(QSizeF translation)
{
    if (!dragOrigin_)
        return;
    const QSizeF size = window_->frame().size();
    const QPointF origin = meeting_panel::dragOrigin(*dragOrigin_, translation, size, desktop_->screens());
    window_->setFrame(QRectF(origin, size));
}

void MeetingPanel::dragEnd()
{
    if (!dragOrigin_)
        return;
    dragOrigin_.reset();
    cardPress_.reset();
    const QRectF frame = window_->frame();
    const desktop::Screens screens = desktop_->screens();
    const int screen = meeting_panel::screenOf(frame, screens);
    // Once the panel is in its place, the views learn where the pointer rests: the drag's end
    // re-applies the hover state, which must be the pointer's now, not its last step's.
    if (screen < 0) {
        soon([this] { window_->rereadPointer(); });
        return;
    }
    const double bar = window_->barHeight(*ui_);
    storeSpot(meeting_panel::drop(frame, screens.all.at(screen), bar, ui_->expanded(), ui_->h(), ui_->v()));
    soon([this] {
        place();
        window_->rereadPointer();
    });
}
