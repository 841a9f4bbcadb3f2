/*
 * Runs the first-run tutorial's state: creation from the stored done flag and the system's
 * permissions, the shared instance and its QML handle, and step navigation with timed automatic
 * advances. A normal instance polls permissions once a second through refresh() after start(). A
 * preview instance has no system, and each shown path that would call it checks preview_ first.
 * go() and next() move between steps 0 and lastStep. close() stores completion and hands over to
 * the hub and the tour. advance() schedules a move that any later navigation cancels.
 */
#include "onboarding/onboarding.h"

#include "account/account.h"
#include "hub/hub_nav.h"
#include "onboarding/tutorial_texts.h"
#include "platform/shared_slot.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QQmlEngine>

namespace {

// Missing until settle() runs, false while the tutorial is due, true after close().
const QString doneKey = QStringLiteral("onboardingDone");

platform::SharedSlot<Onboarding> &slot()
{
    static platform::SharedSlot<Onboarding> instance;
    return instance;
}

const std::shared_ptr<onboarding::DesktopTutorialSystem> &desktopSystem()
{
    static const auto system = std::make_shared<onboarding::DesktopTutorialSystem>();
    return system;
}

} // namespace

Onboarding::Onboarding(std::shared_ptr<onboarding::TutorialSystem> system,
    std::shared_ptr<onboarding::TutorialTimer> timer, QObject *parent)
    : hub::TutorialStatus(parent)
    , system_(std::move(system))
    , timer_(std::move(timer))
{
    // Anything but a stored true, including a missing key, keeps the tutorial active.
    active_ = Prefs::standard().boolean(doneKey) != true;
    // Mic is cast from the system's status, so the two enums must keep matching values.
    mic_ = Mic(system_->microphone());
    trusted_ = system_->trusted();
    pillShown_ = Prefs::showPill();
    poll_.setInterval(1000);
    poll_.setTimerType(Qt::CoarseTimer);
    connect(&poll_, &QTimer::timeout, this, &Onboarding::refresh);
    // The greeting depends on the account, so every account change re-announces firstName.
    connect(&Account::shared(), &Account::stateChanged, this, &Onboarding::firstNameChanged);
}

Onboarding::Onboarding(PreviewTag, QObject *parent)
    : hub::TutorialStatus(parent)
    , timer_(std::make_shared<onboarding::SystemTutorialTimer>())
    , active_(true)
    , preview_(true)
{
}

std::unique_ptr<Onboarding> Onboarding::makePreview(const PreviewState &state, QObject *parent)
{
    std::unique_ptr<Onboarding> preview(new Onboarding(PreviewTag{}, parent));
    preview->step_ = state.step;
    preview->mic_ = state.mic;
    preview->trusted_ = state.trusted;
    preview->openedTrust_ = state.openedTrust;
    preview->pillShown_ = state.pill;
    preview->practice_ = state.practice;
    // A failure message is kept only with the Failed state, as setPractice does.
    preview->practiceFailure_ = state.practice == Practice::Failed ? state.failure : QString();
    preview->practiceText_ = state.text;
    preview->jumpAt_ = state.jumpAt;
    preview->previewName_ = state.name;
    return preview;
}

Onboarding::~Onboarding() = default;

Onboarding &Onboarding::shared()
{
    return slot().get([] {
        return std::make_unique<Onboarding>(
            desktopSystem(), std::make_shared<onboarding::SystemTutorialTimer>());
    });
}

void Onboarding::install(std::unique_ptr<Onboarding> onboarding)
{
    slot().install(std::move(onboarding));
}

onboarding::DesktopTutorialSystem &Onboarding::desktop()
{
    return *desktopSystem();
}

Onboarding *Onboarding::create(QQmlEngine *, QJSEngine *)
{
    Onboarding *onboarding = &shared();
    // The engine must not delete this instance, which it does not own.
    QQmlEngine::setObjectOwnership(onboarding, QQmlEngine::CppOwnership);
    return onboarding;
}

void Onboarding::settle()
{
    store::Defaults &standard = Prefs::standard();
    if (standard.contains(doneKey))
        return;
    standard.setValue(doneKey, false);
}

std::optional<QString> Onboarding::firstName() const
{
    if (preview_)
        return previewName_;
    const AccountState &state = Account::shared().state();
    if (!state.isConnected())
        return std::nullopt;
    return tutorial::greetedName(state.firstName);
}

bool Onboarding::capturesDictation() const
{
    return !preview_ && active_ && step_ == 1 && system_->applicationActive() && system_->hubWindowIsKey();
}

void Onboarding::restart()
{
    // Pending advances are dropped first, so an old timer cannot move the fresh run past step 0.
    cancelAdvance();
    step_ = 0;
    forward_ = true;
    Q_EMIT stepChanged();
    openedTrust_ = false;
    Q_EMIT openedTrustChanged();
    Q_EMIT accessChanged();
    // Unlike go(), this clears even a practice already Done.
    setPractice(Practice::Waiting);
    setPracticeText(QString());
    jumpAt_.reset();
    Q_EMIT jumpAtChanged();
    if (!active_) {
        active_ = true;
        Q_EMIT activeChanged();
    }
    start();
}

void Onboarding::start()
{
    if (preview_ || poll_.isActive())
        return;
    refresh();
    poll_.start();
}

void Onboarding::next()
{
    if (step_ < lastStep)
        go(step_ + 1);
    else
        close(true);
}

void Onboarding::go(int target)
{
    cancelAdvance();
    // Out-of-range targets are clamped: go(7) lands on 3 and go(-1) on 0. A target equal to the
    // current step does nothing, not even a refresh.
    target = qBound(0, target, lastStep);
    if (target == step_)
        return;
    // The direction of the move is published with the same stepChanged signal as the step.
    forward_ = step_ < target;
    step_ = target;
    Q_EMIT stepChanged();
    // A practice once achieved stays achieved when the user comes back to it.
    if (step_ == 1 && practice_ != Practice::Done)
        setPractice(Practice::Waiting);
    // Permissions are re-read at once, so the new step shows current access without waiting for
    // the poll.
    refresh();
}

void Onboarding::close(bool thenTour)
{
    cancelAdvance();
    // Stored before anything else changes, so a relaunch does not show the tutorial again.
    Prefs::standard().setValue(doneKey, true);
    poll_.stop();
    hub::HubNav::shared().setTab(hub::HubTab::Home);
    // Settled before the hub hears of it: the hub comes on screen within the announcement
    // and asks for the tour unless it is done or already asked for, so a skipped tour must
    // be stored by then, and the tutorial's own request must be the one that is waiting.
    if (thenTour) {
        if (!preview_)
            system_->startSidebarTour(0.7);
    } else {
        Prefs::d().setValue(QStringLiteral("sidebarTourDone"), true);
    }
    if (active_) {
        active_ = false;
        Q_EMIT activeChanged();
    }
    // Runs after active goes false, so the system's prompts come once the tutorial is gone.
    askMissingAccess();
}

void Onboarding::advance(int from, double after)
{
    // Each advance gets a new nonzero ticket. A later advance or cancelAdvance() overwrites
    // pendingId_, so the earlier callback finds a mismatch and returns.
    const quint64 ticket = ++lastTicket_;
    pendingId_ = ticket;
    timer_->after(after, this, [this, ticket, from] {
        if (pendingId_ != ticket)
            return;
        pendingId_ = 0;
        // The step must still be the one the advance was scheduled from; otherwise the move is
        // dropped.
        if (step_ == from)
            next();
    });
}

void Onboarding::setJumpNow()
{
    // Taken from the injected timer, so a test timer controls the celebration's moment too.
    jumpAt_ = timer_->now();
    Q_EMIT jumpAtChanged();
}
