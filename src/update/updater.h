#pragma once

#include "update/update_controller.h"
#include "update/update_delegate.h"
#include "update/update_popup.h"

#include "hub/types/update_status.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The delays of the update manager; tests shorten them.
struct UpdaterTiming {
    std::chrono::milliseconds firstCheck{8'000};
    std::chrono::milliseconds periodic{1'800'000};
    std::chrono::milliseconds reminder{2'700'000};
    std::chrono::milliseconds idleWait{2'000};
    std::chrono::milliseconds snoozeTimer{14'401'000};
};

// The one update manager. It mirrors the update machinery's settings and state for the
// settings window, looks for updates quietly, and decides what the user sees of a new
// version: a micro update (same first two numbers) is only recorded for the hub's card and
// the tray menu; a major one is announced in the pop-up, held back while a dictation or a
// meeting recording runs, and can be put off for four hours; a mandatory one (marked
// critical by the feed) counts as major, ignores the put-off and blocks dictation until it
// is installed. The hub's card and the settings' section see it as a `hub::UpdateStatus`.
// Main thread only.
class Updater : public hub::UpdateStatus, public UpdateDelegate {
    Q_OBJECT
    Q_PROPERTY(bool pendingMajor READ pendingMajor NOTIFY pendingChanged)
    Q_PROPERTY(QStringList keyPoints READ keyPoints NOTIFY pendingChanged)
    Q_PROPERTY(bool automaticallyInstalls READ automaticallyInstalls WRITE setAutomaticallyInstalls NOTIFY
            automaticallyInstallsChanged)
    Q_PROPERTY(bool hasController READ hasController CONSTANT)
public:
    using Timing = UpdaterTiming;

    // The keys of the two settings in the standard settings store.
    static const QString checksKey;
    static const QString installsKey;
    // How long "Plus tard" puts a version off.
    static constexpr qint64 snoozeSeconds = 14'400;

    // `controller` is none when the program cannot update itself (no feed configured, or not
    // installed): then no check ever runs. `clock` tells every age and put-off test, the
    // check dates and the time since launch; it must outlive the manager.
    explicit Updater(std::unique_ptr<UpdateController> controller, Timing timing = {},
        const platform::Clock &clock = platform::Clock::system(), QObject *parent = nullptr);
    ~Updater() override;

    // The shared manager, made on first use; a test or the screen generator may install one.
    static Updater &shared();
    static void install(std::unique_ptr<Updater> updater);
    static void resetForTesting();

    // True when the first two numbers of the versions differ (missing or non-numeric
    // numbers count as 0; lists of different lengths differ).
    static bool isMajor(const QString &version, const QString &current);

    QDateTime now() const { return clock_->now(); }
    // The update check moves the shared manager's time; `clock` must outlive the manager
    // or be replaced before it goes.
    void setClockForTests(const platform::Clock &clock) { clock_ = &clock; }

    bool canCheckForUpdates() const override { return canCheck_; }
    std::optional<QDateTime> lastCheck() const { return lastCheck_; }
    QDateTime lastCheckValue() const override { return lastCheck_.value_or(QDateTime()); }
    std::optional<QString> pendingVersion() const { return pendingVersion_; }
    QString pendingVersionText() const override { return pendingVersion_.value_or(QString()); }
    bool pendingMajor() const { return pendingMajor_; }
    bool pendingMandatory() const override { return pendingMandatory_; }
    QStringList popupHighlights() const override { return popupHighlights_; }
    // The first three key points of the pending version.
    QStringList keyPoints() const { return popupHighlights_.mid(0, 3); }
    bool automaticallyChecks() const override { return automaticallyChecks_; }
    void setAutomaticallyChecks(bool on) override;
    bool automaticallyInstalls() const { return automaticallyInstalls_; }
    void setAutomaticallyInstalls(bool on);
    bool hasController() const { return controller_ != nullptr; }
    UpdateController *controller() const { return controller_.get(); }
    QString checkNote() const override { return checkNote_; }
    std::optional<QString> snoozedVersion() const { return snoozedVersion_; }
    std::optional<QDateTime> snoozedUntil() const { return snoozedUntil_; }

    // Told of every new major version and of a cleared one; the application replaces it.
    std::function<void(const std::optional<QString> &)> onPending;
    // Whether a dictation or a meeting recording is under way: never until the application
    // hands in its own test at launch.
    std::function<bool()> isBusy = [] { return false; };

    // A quiet check when automatic checks are on, nothing is pending and the last check is
    // at least `ageSeconds` old.
    void backgroundCheck(qint64 ageSeconds);
    // Each time the application comes to the front: re-offers a pending major version in
    // the pop-up (unless put off), else looks quietly when the last look is old enough.
    void appBecameActive();
    // Shows the pop-up for a pending major version when it is due.
    void announceIfDue();
    // Installs the pending version: hides the pop-up, then runs the install the machinery
    // left, else shows the release found (its page opens, without asking the feed again),
    // else starts a user check.
    void showPendingUpdate() override;
    // The settings' check button: a user check when the machinery can check now.
    void checkForUpdates() override;

    // The pop-up, made on first use.
    UpdatePopup &popup();
    // The maker of the pop-up; tests install a recording one before the first use.
    void setPopupFactory(std::function<std::unique_ptr<UpdatePopup>()> make);

    // The screen generator's update card: the pending version and its major flag written as
    // they stand, announcing nothing (no pop-up, no wait, no reminder).
    void setPendingForPreview(const std::optional<QString> &version, bool major);

    // Hooks of the console checks.
    void resetPopupForTests();
    void offerForTests(const QString &version, const std::optional<QString> &notes, bool major);
    void laterForTests();
    bool waitingForIdle() const { return idleWait_.isActive(); }
    // How often the quiet check comes round, as the running timer has it.
    std::chrono::milliseconds periodicInterval() const
    {
        return periodic_.isActive() ? std::chrono::milliseconds(periodic_.interval())
                                    : std::chrono::milliseconds(0);
    }
    bool reminderArmed() const { return reminder_.isActive(); }

    // What the machinery reports.
    void foundValidUpdate(const FeedItem &item) override;
    void foundNoUpdate() override;
    bool willInstallOnQuit(const FeedItem &item, std::function<void()> installNow) override;
    bool shouldShowScheduledUpdate(const FeedItem &item, bool immediateFocus) override;
    void willHandleShowingUpdate(bool handle, const FeedItem &item, bool userInitiated) override;
    void userGaveAttention(const FeedItem &item) override;
    void updateWillFinish() override;
    void userCheckEnded(UserCheckResult result) override;

Q_SIGNALS:
    void automaticallyInstallsChanged();

private:
    void setPending(const std::optional<QString> &version, std::optional<bool> major = std::nullopt);
    void snooze(const std::optional<QString> &version);
    void waitForIdle();
    void idleTick();
    void reminderTick();
    void recordFound(const FeedItem &item);
    bool majorOrCritical(const FeedItem &item) const;
    void setCanCheck(bool canCheck);
    void hidePopup();
    void setCheckNote(const QString &note);

    std::unique_ptr<UpdateController> controller_;
    Timing timing_;
    const platform::Clock *clock_;
    bool canCheck_ = false;
    std::optional<QDateTime> lastCheck_;
    std::optional<QString> pendingVersion_;
    bool pendingMajor_ = false;
    bool pendingMandatory_ = false;
    bool automaticallyChecks_ = true;
    bool automaticallyInstalls_ = false;
    QStringList popupHighlights_;
    std::optional<QString> snoozedVersion_;
    std::optional<QDateTime> snoozedUntil_;
    std::optional<QString> shownMajor_;
    std::function<void()> installNow_;
    // The release of the pending version as the feed gave it (its page above all).
    std::optional<FeedItem> pendingItem_;
    QString checkNote_;
    std::unique_ptr<UpdatePopup> popup_;
    std::function<std::unique_ptr<UpdatePopup>()> makePopup_;
    QDateTime launchTime_;
    QTimer reminder_;
    QTimer periodic_;
    QTimer snoozeTimer_;
    QTimer idleWait_;
};
