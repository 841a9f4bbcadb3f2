/*
 * Implements the update manager: it loads the two update settings from the standard store and
 * passes them to the machinery, runs the timers for the first check, the periodic quiet check, the
 * reminder, the idle wait and the end of a put-off, and turns the delegate reports into one
 * pending version. A pending version that is major or critical is announced in the pop-up unless a
 * dictation or recording is busy or the version is put off. The pending fields (version, major and
 * mandatory flags, item, highlights) are read together by setPending, announceIfDue and
 * showPendingUpdate, so callers set the mandatory flag, highlights and item before calling
 * setPending.
 */
#include "update/updater.h"

#include "update/release_notes.h"
#include "update/update_popup_panel.h"

#include "platform/clock.h"
#include "store/app_info.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QPointer>

const QString Updater::checksKey = QStringLiteral("autoUpdateCheck");
const QString Updater::installsKey = QStringLiteral("autoUpdateInstall");

// The pop-up is not made here: only its maker is kept, and popup() calls it when first needed.
// launchTime_ is taken from the same clock that shouldShowScheduledUpdate measures against.
Updater::Updater(std::unique_ptr<UpdateController> controller, Timing timing, const platform::Clock &clock,
    QObject *parent)
    : hub::UpdateStatus(parent)
    , controller_(std::move(controller))
    , timing_(timing)
    , clock_(&clock)
    , makePopup_(makeUpdatePopupPanel)
    , launchTime_(now())
{
    // A stored value of another kind counts as no value.
    automaticallyChecks_ = Prefs::standard().boolean(checksKey).value_or(true);
    automaticallyInstalls_ = Prefs::standard().boolean(installsKey).value_or(false);

    reminder_.setInterval(timing_.reminder);
    connect(&reminder_, &QTimer::timeout, this, &Updater::reminderTick);
    idleWait_.setInterval(timing_.idleWait);
    connect(&idleWait_, &QTimer::timeout, this, &Updater::idleTick);
    snoozeTimer_.setSingleShot(true);
    snoozeTimer_.setInterval(timing_.snoozeTimer);
    connect(&snoozeTimer_, &QTimer::timeout, this, &Updater::announceIfDue);
    periodic_.setInterval(timing_.periodic);
    // With the default period of 1,800 s, a check made at the previous tick is about 1,800 s old,
    // above 1,740, so it does not block this one. A check made by other means in the last 29
    // minutes does block it.
    connect(&periodic_, &QTimer::timeout, this, [this] { backgroundCheck(1740); });

    // Without a machinery the timers are connected but none is started, so no check ever runs.
    if (!controller_)
        return;
    controller_->setDelegate(this);
    controller_->setAutomaticallyChecks(automaticallyChecks_);
    controller_->setAutomaticallyDownloads(automaticallyInstalls_);
    lastCheck_ = controller_->lastCheck();
    // Queued, so setCanCheck runs from the event loop and not inside the machinery's emit. The
    // machinery has only this one signal, so setCanCheck also re-reads the last check date.
    connect(controller_.get(), &UpdateController::canCheckForUpdatesChanged, this, &Updater::setCanCheck,
        Qt::QueuedConnection);
    setCanCheck(controller_->canCheckForUpdates());
    // The first check goes straight to the machinery rather than through backgroundCheck, so
    // neither the age test nor a pending version holds it back. The automatic setting is read when
    // the timer fires, not when it is armed.
    QTimer::singleShot(timing_.firstCheck, this, [this] {
        if (automaticallyChecks_ && !controller_->updateInProgress())
            controller_->checkInBackground();
    });
    periodic_.start();
}

Updater::~Updater() = default;

void Updater::setCanCheck(bool canCheck)
{
    if (canCheck_ != canCheck) {
        canCheck_ = canCheck;
        Q_EMIT canCheckForUpdatesChanged();
    }
    const std::optional<QDateTime> last = controller_ ? controller_->lastCheck() : std::nullopt;
    if (last != lastCheck_) {
        lastCheck_ = last;
        Q_EMIT lastCheckChanged();
    }
}

void Updater::setAutomaticallyChecks(bool on)
{
    // The value is stored and passed on even when it is unchanged; only the notify signal depends
    // on a change.
    Prefs::standard().setValue(checksKey, on);
    if (controller_)
        controller_->setAutomaticallyChecks(on);
    if (automaticallyChecks_ != on) {
        automaticallyChecks_ = on;
        Q_EMIT automaticallyChecksChanged();
    }
}

void Updater::setAutomaticallyInstalls(bool on)
{
    Prefs::standard().setValue(installsKey, on);
    if (controller_)
        controller_->setAutomaticallyDownloads(on);
    if (automaticallyInstalls_ != on) {
        automaticallyInstalls_ = on;
        Q_EMIT automaticallyInstallsChanged();
    }
}

namespace {

// Only the first two dot-separated pieces count, and empty pieces are skipped: "2.10.3" gives [2,
// 10], "2..5" gives [2, 5], "2" gives [2].
QList<qint64> leadingNumbers(const QString &version)
{
    QList<qint64> numbers;
    const QStringList pieces = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces.mid(0, 2)) {
        bool ok = false;
        // A piece that does not parse as a whole counts as 0: "v2.1b" gives [0, 0]. So
        // isMajor("2", "2.0") is true, since [2] and [2, 0] differ in length.
        const qint64 n = piece.toLongLong(&ok, 10); // an optional sign is accepted
        numbers.append(ok ? n : 0);
    }
    return numbers;
}

} // namespace

bool Updater::isMajor(const QString &version, const QString &current)
{
    return leadingNumbers(version) != leadingNumbers(current);
}

// Any pending version stops quiet checks. A missing last date lets the check go ahead; with
// ageSeconds 600 and a last check 300 s ago, it returns.
void Updater::backgroundCheck(qint64 ageSeconds)
{
    if (!automaticallyChecks_ || !controller_ || controller_->updateInProgress() || pendingVersion_)
        return;
    const std::optional<QDateTime> last = controller_->lastCheck();
    if (last && last->secsTo(now()) < ageSeconds)
        return;
    controller_->checkInBackground();
}

void Updater::appBecameActive()
{
    if (!pendingVersion_) {
        backgroundCheck(600);
        return;
    }
    // A user check here would open the browser on every return to the application and
    // forget the version: the pop-up offers it again instead, put-off respected.
    if (pendingMajor_ && !isBusy())
        announceIfDue();
}

// When `major` is not given, the version is compared with the running one; clearing the version
// leaves it non-major. Each call stops the reminder and, for a major version, restarts it, so the
// reminder counts from the latest call.
void Updater::setPending(const std::optional<QString> &version, std::optional<bool> major)
{
    // Computed before the assignment below, so onPending only hears of a change.
    const bool same = version == pendingVersion_;
    const bool isMajorVersion = major.value_or(version && isMajor(*version, AppInfo::version()));
    pendingVersion_ = version;
    pendingMajor_ = isMajorVersion;
    if (!version) {
        pendingMandatory_ = false;
        popupHighlights_.clear();
    }
    // An item kept for another version is dropped, so showPendingUpdate never opens the page of a
    // release that is no longer pending.
    if (!version || (pendingItem_ && pendingItem_->displayVersion != *version))
        pendingItem_.reset();
    if (version)
        setCheckNote(QString());
    Q_EMIT pendingChanged();
    reminder_.stop();
    if (!version || !isMajorVersion) {
        hidePopup();
        idleWait_.stop();
    }
    // onPending hears of a new major version and of a cleared one, never of a micro version.
    if (!same && !(version && !isMajorVersion) && onPending)
        onPending(version);
    if (version && isMajorVersion)
        reminder_.start();
}

// The reminder repeats (2,700 s by default) for as long as a major version stays pending.
void Updater::reminderTick()
{
    if (!pendingVersion_)
        return;
    if (onPending)
        onPending(pendingVersion_);
    announceIfDue();
}

void Updater::announceIfDue()
{
    if (!pendingVersion_ || !pendingMajor_ || popup().isVisible())
        return;
    // The put-off only covers the version that was put off, and a mandatory version ignores it.
    if (!pendingMandatory_ && snoozedVersion_ == pendingVersion_ && snoozedUntil_ && now() < *snoozedUntil_)
        return;
    // While busy, the idle timer polls every 2 s by default until the user is free.
    if (isBusy()) {
        waitForIdle();
        return;
    }
    idleWait_.stop();
    // The pop-up holds both callbacks, so the guard turns them into no-ops once the manager is
    // gone.
    QPointer<Updater> self(this);
    popup().show(
        {*pendingVersion_, popupHighlights_, pendingMandatory_},
        [self] {
            if (self)
                self->showPendingUpdate();
        },
        [self] {
            if (!self)
                return;
            self->hidePopup();
            // The version put off is the one pending at the click, not the one shown when the
            // pop-up opened.
            self->snooze(self->pendingVersion_);
        });
}

void Updater::waitForIdle()
{
    if (!idleWait_.isActive())
        idleWait_.start();
}

// Once no major version is pending, the poll stops itself.
void Updater::idleTick()
{
    if (pendingVersion_ && pendingMajor_) {
        if (isBusy())
            return;
        idleWait_.stop();
        announceIfDue();
        return;
    }
    idleWait_.stop();
}

// With the default timing the single-shot timer fires 14,401 s later, one second after
// snoozedUntil_, so announceIfDue no longer sees the version as put off.
void Updater::snooze(const std::optional<QString> &version)
{
    if (!version)
        return;
    snoozedVersion_ = version;
    snoozedUntil_ = now().addSecs(snoozeSeconds);
    snoozeTimer_.start();
}

void Updater::showPendingUpdate()
{
    hidePopup();
    if (installNow_) {
        // Taken out and explicitly cleared before it runs, so the install left by the machinery
        // runs at most once.
        const std::function<void()> install = std::move(installNow_);
        installNow_ = nullptr;
        install();
        return;
    }
    if (!controller_)
        return;
    // A valid page lets the release be shown without reading the feed; otherwise a full user check
    // runs.
    if (pendingItem_ && pendingItem_->page.isValid()) {
        const FeedItem release = *pendingItem_;
        controller_->showRelease(release);
        return;
    }
    controller_->checkForUpdates();
}

void Updater::checkForUpdates()
{
    if (canCheck_ && controller_) {
        setCheckNote(QString());
        controller_->checkForUpdates();
    }
}

void Updater::userCheckEnded(UserCheckResult result)
{
    if (result == UserCheckResult::unreachable) {
        setCheckNote(QStringLiteral("Vérification impossible pour l'instant."));
        return;
    }
    // A mandatory version stays pending when the feed no longer lists it: Parlio is not up
    // to date, and what the user is shown is that version, offered again.
    if (pendingMandatory_) {
        setCheckNote(QString());
        announceIfDue();
        return;
    }
    setCheckNote(QStringLiteral("Parlio est à jour."));
}

void Updater::setCheckNote(const QString &note)
{
    if (checkNote_ == note)
        return;
    checkNote_ = note;
    Q_EMIT checkNoteChanged();
}

// Made on first use, so a test factory installed beforehand is the one used.
UpdatePopup &Updater::popup()
{
    if (!popup_)
        popup_ = makePopup_();
    return *popup_;
}

// Dropping the current pop-up makes the next use build one with the new maker.
void Updater::setPopupFactory(std::function<std::unique_ptr<UpdatePopup>()> make)
{
    makePopup_ = std::move(make);
    popup_.reset();
}

void Updater::hidePopup()
{
    // Nothing to hide before the first announcement: do not make the window for that.
    if (popup_)
        popup_->hide();
}

// Unlike setPending, this leaves onPending, the reminder, the pop-up and the mandatory flag alone.
void Updater::setPendingForPreview(const std::optional<QString> &version, bool major)
{
    pendingVersion_ = version;
    pendingMajor_ = major;
    if (!version)
        popupHighlights_.clear();
    Q_EMIT pendingChanged();
}

void Updater::resetPopupForTests()
{
    hidePopup();
    snoozedVersion_.reset();
    snoozedUntil_.reset();
    snoozeTimer_.stop();
    idleWait_.stop();
    // Called after the put-off and timers are cleared; clearing the pending version also resets
    // the highlights, the item and the reminder, and tells onPending if a version was pending.
    setPending(std::nullopt);
}

void Updater::offerForTests(const QString &version, const std::optional<QString> &notes, bool major)
{
    pendingMandatory_ = false;
    popupHighlights_ = UpdatePopupView::highlights(notes, 3);
    setPending(version, major);
    announceIfDue();
}

void Updater::laterForTests()
{
    hidePopup();
    snooze(pendingVersion_);
}

bool Updater::majorOrCritical(const FeedItem &item) const
{
    return item.critical || isMajor(item.displayVersion, AppInfo::version());
}

// The mandatory flag, highlights and item are set first, because setPending and announceIfDue read
// them. setPending keeps the item since its version matches.
void Updater::recordFound(const FeedItem &item)
{
    pendingMandatory_ = item.critical;
    popupHighlights_ = UpdatePopupView::highlights(item.notes, 3);
    pendingItem_ = item;
    setPending(item.displayVersion, majorOrCritical(item));
    announceIfDue();
}

void Updater::foundValidUpdate(const FeedItem &item)
{
    // Repeated reports of the same version change nothing.
    if (pendingVersion_ == item.displayVersion)
        return;
    recordFound(item);
}

void Updater::foundNoUpdate()
{
    // A mandatory version stays pending even when the feed reports nothing newer.
    if (pendingMandatory_)
        return;
    setPending(std::nullopt);
    installNow_ = nullptr;
}

bool Updater::willInstallOnQuit(const FeedItem &item, std::function<void()> installNow)
{
    installNow_ = std::move(installNow);
    if (!pendingVersion_)
        recordFound(item);
    // False: the machinery does not install on its own; the install waits in installNow_ for
    // showPendingUpdate.
    return false;
}

bool Updater::shouldShowScheduledUpdate(const FeedItem &item, bool immediateFocus)
{
    // The machinery shows its own window only within 20 s of launch, with focus asked for, for a
    // version whose first two numbers differ, and when nothing is busy. A critical micro version
    // does not qualify here.
    return immediateFocus && launchTime_.msecsTo(now()) < 20'000
        && isMajor(item.displayVersion, AppInfo::version()) && !isBusy();
}

void Updater::willHandleShowingUpdate(bool handle, const FeedItem &item, bool userInitiated)
{
    if (!handle) {
        if (!userInitiated)
            recordFound(item);
        return;
    }
    // Remembered so that updateWillFinish can put this version off once the session ends.
    if (majorOrCritical(item))
        shownMajor_ = item.displayVersion;
    // A non-critical release the machinery shows is no longer pending; a critical one stays
    // pending as mandatory, and the pop-up is hidden while the machinery's window shows it.
    if (!item.critical) {
        setPending(std::nullopt);
        return;
    }
    pendingMandatory_ = true;
    pendingItem_ = item;
    setPending(item.displayVersion, true);
    hidePopup();
}

void Updater::userGaveAttention(const FeedItem &item)
{
    if (isMajor(item.displayVersion, AppInfo::version()))
        shownMajor_ = item.displayVersion;
    if (!pendingMandatory_)
        setPending(std::nullopt);
}

void Updater::updateWillFinish()
{
    // A major version just shown by the machinery is put off, so the pop-up does not offer it
    // again as the session closes.
    if (shownMajor_) {
        snooze(shownMajor_);
        shownMajor_.reset();
    }
    if (pendingMandatory_)
        announceIfDue();
    else
        setPending(std::nullopt);
}
