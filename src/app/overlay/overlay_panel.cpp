#include "app/overlay/overlay_panel.h"

#include "app/overlay/pill_desktop.h"
#include "app/overlay/quick_pill_window.h"
#include "look/theme.h"
#include "platform/timeline.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;

OverlayPanel::OverlayPanel(QObject *parent)
    : OverlayPanel(std::function<QQmlEngine &()>(), parent)
{
}

OverlayPanel::OverlayPanel(std::function<QQmlEngine &()> engine, QObject *parent)
    : OverlayPanel(nullptr, std::make_unique<QtPillDesktop>(), parent)
{
    window_ = std::make_unique<QuickPillWindow>(model_, std::move(engine));
}

OverlayPanel::OverlayPanel(
    std::unique_ptr<PillWindow> window, std::unique_ptr<PillDesktop> desktop, QObject *parent)
    : QObject(parent)
    , window_(std::move(window))
    , desktop_(std::move(desktop))
{
    QPointer<OverlayPanel> self(this);
    connect(&model_, &OverlayModel::badgeChanged, this, &OverlayPanel::placeSoon);
    model_.setOnDrag([self](bool ended, QPointF grab) {
        if (self)
            self->drag(ended, grab);
    });
    model_.setOnDragStale([self] {
        if (!self)
            return;
        self->finishDrag();
        self->placeSoon();
    });
    model_.setPrimaryButtonDown([self] { return self && self->desktop_->primaryButtonDown(); });
    model_.setOnContextClick([self](bool control) { return self && self->contextClick(control); });
}

OverlayPanel::~OverlayPanel()
{
    delete menu_;
}

void OverlayPanel::show(const OverlayPhase &phase)
{
    model_.setPhase(phase);
    ++slowWork_;
    model_.setSlow(false);
    if (phase.kind() == OverlayPhase::Kind::thinking) {
        const quint64 work = slowWork_;
        platform::Timeline::shared().after(std::chrono::milliseconds(slowAfterMs), this, [this, work] {
            if (work != slowWork_ || model_.phase().kind() != OverlayPhase::Kind::thinking)
                return;
            model_.setSlow(true);
            place();
        });
    }
    if (phase.kind() == OverlayPhase::Kind::hidden) {
        window_->orderOut();
        return;
    }
    place();
    window_->orderFront();
}

double OverlayPanel::failureSeconds(const QString &text)
{
    constexpr double least = 4.0;
    constexpr double most = 10.0;
    constexpr qsizetype quickRead = 40;
    constexpr double perCharacter = 0.06;
    const qsizetype beyond = std::max<qsizetype>(0, text.size() - quickRead);
    return std::min(most, least + perCharacter * double(beyond));
}

void OverlayPanel::hide(double seconds)
{
    const OverlayPhase noted = model_.phase();
    // A failure that leaves before it is read is a failure the user never learns of.
    if (noted.kind() == OverlayPhase::Kind::error)
        seconds = std::max(seconds, failureSeconds(noted.text()));
    platform::Timeline::shared().after(
        std::chrono::milliseconds(qRound64(seconds * 1000)), this, [this, noted] {
            if (model_.phase() != noted)
                return;
            show(Prefs::showPill() ? OverlayPhase::idle() : OverlayPhase::hidden());
        });
}

void OverlayPanel::setOnContextMenu(std::function<void(QMenu &)> fill)
{
    onContextMenu_ = std::move(fill);
}

QSizeF OverlayPanel::restSize()
{
    if (!restSize_)
        restSize_ = window_->measure(OverlayPhase::idle(), {}, false);
    return *restSize_;
}

void OverlayPanel::placeSoon()
{
    QMetaObject::invokeMethod(this, &OverlayPanel::place, Qt::QueuedConnection);
}

void OverlayPanel::place()
{
    if (model_.phase().kind() == OverlayPhase::Kind::hidden)
        return;
    if (dragStart_) {
        if (desktop_->primaryButtonDown())
            return;
        finishDrag();
    }

    // The older key becomes "pillSpot" once, on the main screen.
    const pill::Screens screens = desktop_->screens();
    const QSizeF rest = restSize();
    if (!Prefs::pillSpot() && screens.main >= 0) {
        if (const std::optional<QPointF> position = Prefs::pillPosition()) {
            const pill::Screen &main = screens.all.at(screens.main);
            Prefs::d().setValue(QStringLiteral("pillSpot"),
                QVariantList{double(main.number), position->x(),
                    pill::convertedPositionY(*position, main.visible.height(), rest.height())});
            Prefs::d().remove(QStringLiteral("pillPosition"));
        }
    }
    const std::optional<pill::Spot> spot = pill::spot(Prefs::pillSpot(), screens, rest);
    if (!spot)
        return;

    const QRectF visible = screens.all.at(spot->screen).visible;
    const QSizeF content = window_->measure(model_.phase(), model_.badge(), model_.slow());
    const pill::Placement placement = pill::place(*spot, visible, rest, content);
    model_.setMaxWidth(visible.width());
    model_.setAlignment(placement.alignment);
    model_.setFaceTrailing(placement.faceTrailing);

    // Grow at once, shrink a little later, so that the content's own change shows first.
    const quint64 work = ++shrinkWork_;
    if (window_->isVisible() && frame().width() > placement.frame.width() && !look::Theme::frozen()) {
        platform::Timeline::shared().after(
            std::chrono::milliseconds(shrinkAfterMs), this, [this, work, placement] {
                if (work == shrinkWork_)
                    moveWindow(placement.frame);
            });
    } else {
        moveWindow(placement.frame);
    }
}

QRectF OverlayPanel::frame() const
{
    return given_ ? *given_ : window_->frame();
}

void OverlayPanel::moveWindow(const QRectF &frame)
{
    given_ = frame;
    window_->setFrame(frame);
}

void OverlayPanel::drag(bool ended, QPointF grab)
{
    const QPointF mouse = desktop_->pointer();
    if (!dragStart_) {
        // The drag counts from the press, not from the pointer now: the view tells of it only
        // once the pointer has gone a few points, and one quick motion may already have taken
        // the pointer all the way to the drop. The window has not moved since the press.
        const QRectF pressed = frame();
        dragStart_ = DragStart{pill::pressPoint(pressed, grab), pressed.topLeft()};
    }
    const pill::Screens screens = desktop_->screens();
    int index = pill::screenAt(mouse, screens);
    const QRectF now = frame();
    if (index < 0)
        index = pill::dropScreen(now, screens);
    if (index < 0)
        index = screens.main;
    if (index < 0)
        return;
    const QPointF origin = pill::dragOrigin(
        mouse, dragStart_->mouse, dragStart_->origin, screens.all.at(index).visible, now.size());
    ++shrinkWork_; // a pending shrink must not move the window back
    moveWindow(QRectF(origin, now.size()));
    model_.setDragging(true);
    if (!ended && desktop_->primaryButtonDown())
        return;
    finishDrag();
    placeSoon();
}

void OverlayPanel::finishDrag()
{
    if (!dragStart_)
        return;
    dragStart_.reset();
    model_.setDragging(false);
    model_.setHover(model_.hovering());

    const QRectF dropped = frame();
    const pill::Screens screens = desktop_->screens();
    int index = pill::dropScreen(dropped, screens);
    if (index < 0)
        index = screens.main;
    if (index < 0)
        return;
    const ScreenSpot saved = pill::dropSpot(dropped, screens.all.at(index), restSize());
    Prefs::d().setValue(QStringLiteral("pillSpot"), QVariantList{double(saved.screen), saved.x, saved.y});
}

bool OverlayPanel::contextClick(bool control)
{
    // Control-click while listening ends the dictation like a click.
    if (control && model_.phase().kind() == OverlayPhase::Kind::listening)
        return false;
    if (!onContextMenu_)
        return false;
    // Opened once the press that asked for it has been handed back: a menu that took the
    // pointer from inside the press would keep the pill's mouse area from ever seeing that
    // press end, and the next right-click would be taken for its release.
    QMetaObject::invokeMethod(this, &OverlayPanel::openContextMenu, Qt::QueuedConnection);
    return true;
}

void OverlayPanel::openContextMenu()
{
    if (!onContextMenu_)
        return;
    // One menu at a time, the newest at the pointer.
    delete menu_;
    menu_ = new QMenu;
    // Rebuilt at every opening; gone once closed, after the chosen item has acted.
    connect(menu_, &QMenu::aboutToHide, menu_, &QObject::deleteLater);
    onContextMenu_(*menu_);
    menu_->popup(QCursor::pos());
}
