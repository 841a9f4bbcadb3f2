/*
 * Drives the sidebar tour as a small state machine. start() marks the tour scheduled and arms the
 * timer; begin() runs when the delay ends and shows step 0 unless the tutorial is on screen.
 * next() walks through the steps, and end() stores the done flag and returns the hub to home. Each
 * setter emits only on a real change, so QML bindings refresh once per move. The shared instance
 * lives in a function-local slot, made on first use.
 */
#include "pages/sidebar_tour.h"

#include "pages/tour_hub_navigation.h"
#include "platform/shared_slot.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QPointer>
#include <QQmlEngine>

#include <algorithm>

namespace tour {

namespace {

platform::SharedSlot<SidebarTour> &sharedSlot()
{
    // As a function-local static, the slot is built on first call, whatever order other files'
    // statics are initialised in.
    static platform::SharedSlot<SidebarTour> slot;
    return slot;
}

} // namespace

const QString SidebarTour::doneKey = QStringLiteral("sidebarTourDone");

SidebarTour::SidebarTour(bool preview)
    : preview_(preview)
{
}

SidebarTour::SidebarTour(
    std::unique_ptr<TourTimer> timer, std::unique_ptr<TourNavigation> navigation, QObject *parent)
    : hub::TourStarter(parent)
    , timer_(std::move(timer))
    , navigation_(std::move(navigation))
{
}

SidebarTour::~SidebarTour() = default;

SidebarTourAttached *SidebarTour::qmlAttachedProperties(QObject *object)
{
    return new SidebarTourAttached(object);
}

std::unique_ptr<SidebarTour> SidebarTour::inactivePreview()
{
    return std::unique_ptr<SidebarTour>(new SidebarTour(true));
}

std::unique_ptr<SidebarTour> SidebarTour::previewAt(int index)
{
    std::unique_ptr<SidebarTour> tour(new SidebarTour(true));
    // The index is clamped to the valid steps: with N steps, previewAt(-3) shows step 0 and
    // previewAt(N + 5) shows step N - 1.
    tour->index_ = std::clamp(index, 0, tour->stepCount() - 1);
    // This is set directly, without a signal, because the object is brand new and no one is
    // listening yet.
    tour->active_ = true;
    return tour;
}

SidebarTour &SidebarTour::shared()
{
    return sharedSlot().get(
        [] { return std::make_unique<SidebarTour>(TourTimer::system(), hubNavigation()); });
}

void SidebarTour::installShared(std::unique_ptr<SidebarTour> tour)
{
    sharedSlot().install(std::move(tour));
}

bool SidebarTour::tutorialActive() const
{
    // The QPointer is null when no tutorial was handed in or when it was destroyed; both cases
    // read as not on screen.
    return tutorial_ && tutorial_->active();
}

int SidebarTour::stepCount() const
{
    return static_cast<int>(TourTarget::all().size());
}

TourTarget SidebarTour::target() const
{
    return TourTarget::all().at(index_);
}

QString SidebarTour::counter() const
{
    // The count starts at one: index 2 with 9 steps gives "3 sur 9".
    return QString::number(index_ + 1) % QStringLiteral(" sur ") % QString::number(stepCount());
}

QString SidebarTour::primaryLabel() const
{
    return lastStep() ? QStringLiteral("Terminer") : QStringLiteral("Suivant");
}

QString SidebarTour::mood() const
{
    return lastStep() ? QStringLiteral("fier") : QStringLiteral("content");
}

bool SidebarTour::done()
{
    return Prefs::d().boolean(doneKey).value_or(false);
}

void SidebarTour::start(double seconds)
{
    // `scheduled_` alone blocks a second request while one is pending, and a null timer means
    // there is no way to wait. Being active is not checked, so a request while the tour is showing
    // later restarts it at step 0.
    if (preview_ || Prefs::demo() || scheduled_ || !timer_)
        return;
    // The flag is set before the timer is armed, so a timer that calls back at once still finds it
    // set, and begin() clears it.
    setScheduled(true);
    timer_->callAfter(seconds, this, [this] { begin(); });
}

void SidebarTour::hubAppeared()
{
    // The stored flag stops only these automatic requests; a direct start() ignores it.
    if (preview_ || done() || tutorialActive())
        return;
    start(0.8);
}

void SidebarTour::begin()
{
    setScheduled(false);
    // The tutorial took the window in the meantime; a later request may schedule again.
    if (tutorialActive())
        return;
    // The index is set before show() so the navigation selects step 0's tab, and before setActive
    // so the bubble appears with step 0's texts.
    setIndex(0);
    show();
    setActive(true);
}

void SidebarTour::show()
{
    if (preview_ || !navigation_)
        return;
    navigation_->closeMeeting();
    navigation_->selectTab(target().tabShown());
}

void SidebarTour::next()
{
    if (!lastStep()) {
        setIndex(index_ + 1);
        show();
        return;
    }
    end();
}

void SidebarTour::end()
{
    if (preview_)
        return;
    // The flag is stored before the tour hides, so a listener reacting to activeChanged already
    // reads done() as true.
    Prefs::d().setValue(doneKey, true);
    setActive(false);
    if (navigation_)
        navigation_->selectTab(hub::HubTab::Home);
}

void SidebarTour::setActive(bool on)
{
    if (active_ == on)
        return;
    active_ = on;
    Q_EMIT activeChanged();
}

void SidebarTour::setIndex(int index)
{
    if (index_ == index)
        return;
    index_ = index;
    Q_EMIT indexChanged();
}

void SidebarTour::setScheduled(bool on)
{
    if (scheduled_ == on)
        return;
    scheduled_ = on;
    Q_EMIT scheduledChanged();
}

SidebarTour *SidebarTourAttached::shared() const
{
    SidebarTour *tour = &SidebarTour::shared();
    // CppOwnership stops the QML engine from deleting the tour that the slot owns when script code
    // lets go of it.
    QQmlEngine::setObjectOwnership(tour, QQmlEngine::CppOwnership);
    return tour;
}

} // namespace tour
