#include "update/updater.h"

#include "update_doubles.h"

#include "fakes/fake_clock.h"
#include "store/app_info.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "support/printers.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using update_doubles::FakeController;
using update_doubles::PopupLog;
using update_doubles::RecordingPopup;

namespace {

// Versions relative to the running one: same first two numbers, or a new second number.
QString microVersion()
{
    const QStringList parts = AppInfo::version().split(QLatin1Char('.'));
    return parts.value(0, QStringLiteral("0")) + u'.' + parts.value(1, QStringLiteral("0"))
        + QStringLiteral(".99");
}
QString majorVersion(int step = 1)
{
    const QStringList parts = AppInfo::version().split(QLatin1Char('.'));
    return parts.value(0, QStringLiteral("0")) + u'.' + QString::number(parts.value(1).toInt() + step)
        + QStringLiteral(".0");
}

FeedItem item(const QString &version, bool critical = false)
{
    return {version, QStringLiteral("<ul><li>Un</li><li>Deux</li><li>Trois</li><li>Quatre</li></ul>"),
        critical, QUrl(QStringLiteral("https://parlio.fr/telecharger"))};
}

// Short timers so the reminder, idle wait and snooze can run in a test.
Updater::Timing quick()
{
    Updater::Timing t;
    t.firstCheck = 1h;
    t.periodic = 1h;
    t.reminder = 1h;
    t.idleWait = 20ms;
    t.snoozeTimer = 1h;
    return t;
}

class UpdaterTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<FakeController>();
        controller = fake.get();
        updater = std::make_unique<Updater>(std::move(fake), quick(), clock);
        updater->setPopupFactory([log = popup] { return std::make_unique<RecordingPopup>(log); });
        updater->onPending = [this](const std::optional<QString> &v) { pendingCalls.append(v); };
    }

    fakes::ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 0), Qt::UTC)};
    FakeController *controller = nullptr;
    std::shared_ptr<PopupLog> popup = std::make_shared<PopupLog>();
    std::unique_ptr<Updater> updater;
    QList<std::optional<QString>> pendingCalls;
};

TEST_F(UpdaterTest, MicroVersionIsOnlyRecorded)
{
    updater->foundValidUpdate(item(microVersion()));
    EXPECT_EQ(updater->pendingVersion(), std::optional<QString>(microVersion()));
    EXPECT_FALSE(updater->pendingMajor());
    EXPECT_EQ(popup->shown, 0);
    EXPECT_FALSE(updater->reminderArmed());
    EXPECT_TRUE(pendingCalls.isEmpty());
}

TEST_F(UpdaterTest, MajorVersionIsAnnouncedWithItsKeyPointsAndReported)
{
    updater->foundValidUpdate(item(majorVersion()));
    EXPECT_TRUE(updater->pendingMajor());
    EXPECT_EQ(popup->shown, 1);
    EXPECT_EQ(popup->content.version, majorVersion());
    EXPECT_EQ(popup->content.highlights, update_doubles::texts({"Un", "Deux", "Trois"}));
    EXPECT_EQ(updater->keyPoints(), update_doubles::texts({"Un", "Deux", "Trois"}));
    EXPECT_TRUE(updater->reminderArmed());
    EXPECT_EQ(pendingCalls, (QList<std::optional<QString>>{majorVersion()}));
    // The same version found again is ignored altogether.
    updater->foundValidUpdate(item(majorVersion()));
    EXPECT_EQ(popup->shown, 1);
    EXPECT_EQ(pendingCalls.size(), 1);
}

TEST_F(UpdaterTest, MajorVersionWaitsForTheEndOfADictation)
{
    bool busy = true;
    updater->isBusy = [&busy] { return busy; };
    updater->foundValidUpdate(item(majorVersion()));
    EXPECT_EQ(popup->shown, 0);
    EXPECT_TRUE(updater->waitingForIdle());
    QTest::qWait(60);
    EXPECT_EQ(popup->shown, 0);
    busy = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->shown == 1; }, 1000));
    EXPECT_FALSE(updater->waitingForIdle());
}

TEST_F(UpdaterTest, LaterPutsThatVersionOffForFourHoursOnly)
{
    updater->foundValidUpdate(item(majorVersion()));
    ASSERT_EQ(popup->shown, 1);
    popup->later();
    EXPECT_FALSE(popup->visible);
    EXPECT_EQ(updater->snoozedVersion(), std::optional<QString>(majorVersion()));
    EXPECT_EQ(updater->snoozedUntil(), std::optional<QDateTime>(clock.now().addSecs(14400)));

    clock.advance(14399);
    updater->announceIfDue();
    EXPECT_EQ(popup->shown, 1);
    clock.advance(1);
    updater->announceIfDue();
    EXPECT_EQ(popup->shown, 2);
}

TEST_F(UpdaterTest, ANewerMajorVersionIsAnnouncedAtOnceDespiteAPutOff)
{
    updater->foundValidUpdate(item(majorVersion()));
    popup->later();
    updater->foundValidUpdate(item(majorVersion(2)));
    EXPECT_EQ(popup->shown, 2);
    EXPECT_EQ(popup->content.version, majorVersion(2));
}

TEST_F(UpdaterTest, MandatoryVersionIgnoresThePutOffAndSurvivesAnEmptyCheck)
{
    updater->foundValidUpdate(item(majorVersion()));
    popup->later();
    updater->foundValidUpdate(item(majorVersion(2), true));
    EXPECT_TRUE(updater->pendingMandatory());
    EXPECT_TRUE(popup->content.mandatory);
    popup->later();
    updater->announceIfDue();
    EXPECT_EQ(popup->shown, 3); // announced even while put off
    updater->foundNoUpdate();
    EXPECT_EQ(updater->pendingVersion(), std::optional<QString>(majorVersion(2)));
    updater->updateWillFinish();
    EXPECT_EQ(updater->pendingVersion(), std::optional<QString>(majorVersion(2)));
}

TEST_F(UpdaterTest, AnEmptyCheckClearsAVersionThatIsNotMandatory)
{
    updater->foundValidUpdate(item(majorVersion()));
    updater->foundNoUpdate();
    EXPECT_FALSE(updater->pendingVersion().has_value());
    EXPECT_FALSE(popup->visible);
    EXPECT_FALSE(updater->reminderArmed());
    EXPECT_TRUE(updater->keyPoints().isEmpty());
    EXPECT_EQ(pendingCalls, (QList<std::optional<QString>>{majorVersion(), std::nullopt}));
}

TEST_F(UpdaterTest, InstallRunsTheLeftInstallOnceElseOpensTheKnownRelease)
{
    int installs = 0;
    EXPECT_FALSE(updater->willInstallOnQuit(item(majorVersion()), [&installs] { ++installs; }));
    EXPECT_EQ(updater->pendingVersion(), std::optional<QString>(majorVersion()));
    popup->install();
    EXPECT_EQ(installs, 1);
    EXPECT_FALSE(popup->visible);
    // No second look at the feed: the release found is shown as it was found.
    updater->showPendingUpdate();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(controller->userChecks, 0);
    ASSERT_EQ(controller->shownReleases.size(), 1);
    EXPECT_EQ(controller->shownReleases.first().page, QUrl(QStringLiteral("https://parlio.fr/telecharger")));
    EXPECT_EQ(controller->shownReleases.first().displayVersion, majorVersion());
}

TEST_F(UpdaterTest, InstallingAReleaseWithoutAPageLooksAgain)
{
    FeedItem bare = item(majorVersion());
    bare.page = QUrl();
    updater->foundValidUpdate(bare);
    updater->showPendingUpdate();
    EXPECT_TRUE(controller->shownReleases.isEmpty());
    EXPECT_EQ(controller->userChecks, 1);
}

// Coming back to the application re-offers a pending major version in the pop-up (when it
// is not put off); it never starts a check of its own, which would open the browser and
// forget the version.
TEST_F(UpdaterTest, ActivationReoffersAPendingMajorVersionWithoutACheck)
{
    updater->foundValidUpdate(item(majorVersion()));
    ASSERT_EQ(popup->shown, 1);
    popup->visible = false; // closed by the desktop, say
    updater->appBecameActive();
    EXPECT_EQ(controller->userChecks, 0);
    EXPECT_EQ(popup->shown, 2);
    EXPECT_EQ(updater->pendingVersion(), std::optional<QString>(majorVersion()));
    popup->later();
    updater->appBecameActive();
    EXPECT_EQ(popup->shown, 2);
    EXPECT_EQ(controller->userChecks, 0);
    EXPECT_EQ(updater->pendingVersion(), std::optional<QString>(majorVersion()));
}

// A check the user asked for that finds nothing, or cannot read the feed, says so.
TEST_F(UpdaterTest, AUserCheckThatFindsNothingOrFailsLeavesANote)
{
    EXPECT_TRUE(updater->checkNote().isEmpty());
    updater->userCheckEnded(UserCheckResult::upToDate);
    EXPECT_EQ(updater->checkNote(), u"Parlio est à jour.");
    updater->checkForUpdates();
    EXPECT_TRUE(updater->checkNote().isEmpty());
    EXPECT_EQ(controller->userChecks, 1);
    updater->userCheckEnded(UserCheckResult::unreachable);
    EXPECT_EQ(updater->checkNote(), u"Vérification impossible pour l'instant.");
    // A version found afterwards replaces the note.
    updater->foundValidUpdate(item(microVersion()));
    EXPECT_TRUE(updater->checkNote().isEmpty());
}

// With a mandatory version pending, Parlio is not up to date even when the feed no longer
// lists anything newer: the user's check offers that version again rather than a word that
// all is well.
TEST_F(UpdaterTest, AUserCheckWithAMandatoryPendingVersionOffersItAgain)
{
    updater->foundValidUpdate(item(majorVersion(), true));
    updater->showPendingUpdate(); // the page opened, the pop-up gone
    ASSERT_FALSE(popup->visible);
    const int shown = popup->shown;

    updater->checkForUpdates();
    updater->foundNoUpdate();
    updater->userCheckEnded(UserCheckResult::upToDate);

    EXPECT_TRUE(updater->checkNote().isEmpty()) << updater->checkNote().toStdString();
    EXPECT_EQ(updater->pendingVersion(), std::optional<QString>(majorVersion()));
    EXPECT_TRUE(updater->pendingMandatory());
    EXPECT_EQ(popup->shown, shown + 1);
    EXPECT_TRUE(popup->visible);
    EXPECT_TRUE(popup->content.mandatory);
}

// A quiet check's major release shows itself at once only in the first 20 s after the launch,
// counted on the manager's clock, and only while the application has the focus.
TEST_F(UpdaterTest, AScheduledMajorReleaseShowsItselfOnlyJustAfterTheLaunch)
{
    Updater launched(nullptr, quick(), clock);
    clock.advance(19);
    EXPECT_TRUE(launched.shouldShowScheduledUpdate(item(majorVersion()), true));
    EXPECT_FALSE(launched.shouldShowScheduledUpdate(item(majorVersion()), false));
    EXPECT_FALSE(launched.shouldShowScheduledUpdate(item(microVersion()), true));
    clock.advance(1);
    EXPECT_FALSE(launched.shouldShowScheduledUpdate(item(majorVersion()), true));
}

TEST_F(UpdaterTest, BackgroundCheckNeedsAnOldEnoughLastCheck)
{
    controller->last = clock.now().addSecs(-599);
    updater->appBecameActive();
    EXPECT_EQ(controller->backgroundChecks, 0);
    controller->last = clock.now().addSecs(-600);
    updater->appBecameActive();
    EXPECT_EQ(controller->backgroundChecks, 1);
    controller->last.reset();
    updater->appBecameActive();
    EXPECT_EQ(controller->backgroundChecks, 2);
    // Nothing quiet while a version is pending or automatic checks are off.
    updater->foundValidUpdate(item(microVersion()));
    updater->backgroundCheck(0);
    EXPECT_EQ(controller->backgroundChecks, 2);
    updater->foundNoUpdate();
    updater->setAutomaticallyChecks(false);
    updater->backgroundCheck(0);
    EXPECT_EQ(controller->backgroundChecks, 2);
}

TEST_F(UpdaterTest, SettingsAreStoredAndHandedToTheMachinery)
{
    EXPECT_TRUE(updater->automaticallyChecks());
    EXPECT_FALSE(updater->automaticallyInstalls());
    updater->setAutomaticallyChecks(false);
    updater->setAutomaticallyInstalls(true);
    EXPECT_EQ(Prefs::standard().boolean(Updater::checksKey), std::optional<bool>(false));
    EXPECT_EQ(Prefs::standard().boolean(Updater::installsKey), std::optional<bool>(true));
    EXPECT_FALSE(controller->autoChecks);
    EXPECT_TRUE(controller->autoDownloads);
    // A new manager starts from the stored values; a value of another kind counts as none.
    Prefs::standard().setValue(Updater::installsKey, QStringLiteral("oui"));
    Updater again(nullptr, quick());
    EXPECT_FALSE(again.automaticallyChecks());
    EXPECT_FALSE(again.automaticallyInstalls());
}

TEST_F(UpdaterTest, WithoutMachineryNothingIsCheckedAndInstallOnlyHides)
{
    Updater bare(nullptr, quick());
    bare.setPopupFactory([log = popup] { return std::make_unique<RecordingPopup>(log); });
    EXPECT_FALSE(bare.canCheckForUpdates());
    EXPECT_FALSE(bare.lastCheck().has_value());
    bare.offerForTests(majorVersion(), QStringLiteral("<p>Note</p>"), true);
    EXPECT_TRUE(popup->visible);
    bare.showPendingUpdate();
    EXPECT_FALSE(popup->visible);
    bare.checkForUpdates();
    bare.backgroundCheck(0);
}

TEST_F(UpdaterTest, FrameworkShowingANonCriticalUpdateClearsItAndPutsItOffAfterwards)
{
    updater->foundValidUpdate(item(majorVersion()));
    updater->willHandleShowingUpdate(true, item(majorVersion()), true);
    EXPECT_FALSE(updater->pendingVersion().has_value());
    updater->updateWillFinish();
    EXPECT_EQ(updater->snoozedVersion(), std::optional<QString>(majorVersion()));
    // A critical one stays pending as mandatory, its pop-up hidden.
    updater->willHandleShowingUpdate(true, item(majorVersion(2), true), true);
    EXPECT_TRUE(updater->pendingMandatory());
    EXPECT_EQ(updater->pendingVersion(), std::optional<QString>(majorVersion(2)));
    EXPECT_FALSE(popup->visible);
}

TEST_F(UpdaterTest, ResetForgetsPendingVersionAndPutOff)
{
    updater->offerForTests(majorVersion(), std::nullopt, true);
    updater->laterForTests();
    updater->resetPopupForTests();
    EXPECT_FALSE(updater->pendingVersion().has_value());
    EXPECT_FALSE(updater->snoozedVersion().has_value());
    EXPECT_FALSE(updater->snoozedUntil().has_value());
    EXPECT_FALSE(popup->visible);
}

struct MajorCase {
    const char *version;
    const char *current;
    bool major;
};

class MajorRule : public testing::TestWithParam<MajorCase> { };

TEST_P(MajorRule, ComparesTheFirstTwoNumbers)
{
    EXPECT_EQ(
        Updater::isMajor(QString::fromLatin1(GetParam().version), QString::fromLatin1(GetParam().current)),
        GetParam().major);
}

INSTANTIATE_TEST_SUITE_P(Cases, MajorRule,
    testing::Values(MajorCase{"2", "2.0", true}, MajorCase{"0.11.1", "0.11.0", false},
        MajorCase{"0.10.2", "0.11.0", true}, MajorCase{"1.0.0", "0.11.3", true},
        MajorCase{"dev", "0.11", true}, MajorCase{"+1.2.5", "1.2", false}, MajorCase{"1..2", "1.2", false},
        MajorCase{"1.x", "1.0", false}));

} // namespace
