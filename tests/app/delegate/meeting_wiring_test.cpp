// The meeting notes inside the application: the status menu's item, the busy test handed to
// the update manager, the hub shown for a meeting or a sign-in, the report card's "Ouvrir"
// clicked in the panel's window, the interface sounds held back while a meeting records, the
// settings' live-text switch, and the card preview.
#include "account/session_store.h"
#include "app/delegate/app_delegate.h"
#include "app/delegate/app_services.h"
#include "hub/hub_nav.h"
#include "hub/hub_window.h"
#include "look/sounds.h"
#include "onboarding/onboarding.h"
#include "settings/settings_meetings.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "update/updater.h"

#include "fakes/fake_sound_output.h"
#include "fakes/manual_timeline.h"
#include "platform/timeline.h"

#include "meeting_doubles.h"
#include "menu_listing.h"
#include "support/printers.h"
#include "support/views/item_search.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = MeetingPhase::Kind;
using test_support::isShown;
using test_support::named;
using test_support::showsText;

class MeetingWiring : public ::testing::Test {
protected:
    MeetingWiring()
    {
        auto timelineOwned = std::make_unique<fakes::ManualTimeline>();
        timeline = timelineOwned.get();
        platform::Timeline::install(std::move(timelineOwned));
        MeetingController::install(meeting_doubles::controller(*timeline, live));
        auto output = std::make_unique<fakes::FakeSoundOutput>();
        sounds = output->log();
        platform::SoundOutput::install(std::move(output));
        services = std::make_unique<AppServices>();
        delegate = std::make_unique<AppDelegate>(*services);
    }

    MeetingController &meetings() { return MeetingController::shared(); }

    QStringList menuLines()
    {
        StatusMenuState state = StatusMenuState::current();
        state.signedIn = true;
        buildStatusMenu(
            menu, state, [this](MenuAction action, const QString &code) { delegate->perform(action, code); });
        return menuListing(menu);
    }

    void choose(const QString &title)
    {
        menuLines();
        for (QAction *item : menu.actions()) {
            if (item->text() == title) {
                item->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
    }

    fakes::ManualTimeline *timeline = nullptr;
    std::shared_ptr<meeting_doubles::LiveCount> live = std::make_shared<meeting_doubles::LiveCount>();
    std::shared_ptr<fakes::FakeSoundOutput::Log> sounds;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<AppDelegate> delegate;
    QMenu menu;
};

TEST_F(MeetingWiring, TheMenuItemStartsNotesAndReadsTerminerWhileTheyRecord)
{
    EXPECT_TRUE(menuLines().contains(QStringLiteral("Prendre des notes de réunion")));
    choose(QStringLiteral("Prendre des notes de réunion"));
    ASSERT_EQ(meetings().currentPhase().kind, Kind::recording);
    EXPECT_TRUE(StatusMenuState::current().meetingRecording);
    EXPECT_TRUE(menuLines().contains(QStringLiteral("Terminer les notes de réunion")));
    choose(QStringLiteral("Terminer les notes de réunion"));
    EXPECT_EQ(meetings().currentPhase().kind, Kind::processing);
}

TEST_F(MeetingWiring, BusyWhileAMeetingRecordsAlsoOnceTheDelegateIsGone)
{
    delegate->overlayModel().setPhase(OverlayPhase::idle());
    EXPECT_FALSE(delegate->isBusy());
    meetings().start(QString(), QString());
    ASSERT_TRUE(meetings().recording());
    EXPECT_TRUE(delegate->isBusy());
    delegate.reset();
    ASSERT_TRUE(services->updater().isBusy);
    EXPECT_TRUE(services->updater().isBusy());
    meetings().stop();
    EXPECT_FALSE(services->updater().isBusy());
}

TEST_F(MeetingWiring, InterfaceSoundsStaySilentWhileAMeetingRecords)
{
    meetings().start(QString(), QString());
    ASSERT_TRUE(meetings().recording());
    look::Sounds::play(QStringLiteral("tick"), look::Sounds::tick());
    EXPECT_TRUE(sounds->calls.isEmpty());
    meetings().stop();
    look::Sounds::play(QStringLiteral("tick"), look::Sounds::tick());
    EXPECT_TRUE(sounds->calls.contains(QStringLiteral("tick:play")));
}

TEST_F(MeetingWiring, TheLiveTextSwitchStartsOnlyWhileRecordingAndStopsInAnyPhase)
{
    Prefs::d().setValue(QStringLiteral("meetingLiveText"), true);
    SettingsMeetings::liveTextStored();
    EXPECT_EQ(live->made, 0) << "started while idle";

    Prefs::d().setValue(QStringLiteral("meetingLiveText"), false);
    meetings().start(QString(), QString());
    EXPECT_EQ(live->made, 0);
    Prefs::d().setValue(QStringLiteral("meetingLiveText"), true);
    SettingsMeetings::liveTextStored();
    EXPECT_EQ(live->made, 1);
    EXPECT_TRUE(meetings().liveOn());
    Prefs::d().setValue(QStringLiteral("meetingLiveText"), false);
    SettingsMeetings::liveTextStored();
    EXPECT_EQ(live->stopped, 1);
    EXPECT_FALSE(meetings().liveOn());

    meetings().stop();
    meetings().previewLive({{1, QStringLiteral("Toi"), QStringLiteral("Salut")}}, std::nullopt, true);
    SettingsMeetings::liveTextStored();
    EXPECT_FALSE(meetings().liveOn());
    EXPECT_TRUE(meetings().liveLineList().isEmpty());
}

TEST_F(MeetingWiring, OpeningAMeetingShowsTheHubOnItsDetailAndASignInShowsTheHub)
{
    delegate->launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->tapRetryArmed(); }));
    services->hub().window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services->hub().window(); }));

    const QUuid id = QUuid::createUuid();
    meetings().openMeeting(Meeting::idText(id));
    EXPECT_NE(services->hub().window(), nullptr);
    EXPECT_EQ(hub::HubNav::shared().meeting(), id);
    EXPECT_EQ(hub::HubNav::shared().tab(), hub::HubTab::Meetings);

    services->hub().window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services->hub().window(); }));
    live->signedIn = false;
    meetings().start(QString(), QString());
    EXPECT_NE(services->hub().window(), nullptr);
    EXPECT_EQ(meetings().currentPhase().kind, Kind::idle);
}

TEST_F(MeetingWiring, TheCardPreviewHasFourEntriesAndShowsTheCardAfterOneSecond)
{
    delegate->launchCardTrial();
    ASSERT_NE(delegate->cardTrialMenu(), nullptr);
    EXPECT_EQ(menuListing(*delegate->cardTrialMenu()),
        (QStringList{QStringLiteral("Montrer la carte"), QStringLiteral("Montrer la fin de réunion"),
            QStringLiteral("---"), QStringLiteral("Quitter l'essai (Ctrl+Q)")}));
    timeline->advance(1000);
    EXPECT_EQ(meetings().currentPhase().kind, Kind::idle);
    timeline->advance(250);
    EXPECT_EQ(meetings().currentPhase(), MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    delegate->trialShowDone();
    EXPECT_EQ(meetings().currentPhase().kind, Kind::idle);
    timeline->advance(250);
    EXPECT_EQ(meetings().currentPhase().kind, Kind::done);
}

// A signed-in user past the tutorial and the sidebar tour, on a desktop whose accessibility
// bus is off, so that the hub opens on the accessibility page: the report card of a meeting
// that ended, and the main window's hub.
class ReportCardOpening : public MeetingWiring {
protected:
    ReportCardOpening()
    {
        SessionStore().save(
            {QStringLiteral("jeton"), QStringLiteral("renouveau"), QDateTime::currentDateTimeUtc().addDays(1),
                QStringLiteral("ana@example.org"), QStringLiteral("u-1"), std::nullopt});
        Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
        Prefs::d().setValue(QStringLiteral("sidebarTourDone"), true);
        // The tutorial reads its flag when it is made: made again, with the application.
        delegate.reset();
        services.reset();
        Onboarding::install(nullptr);
        services = std::make_unique<AppServices>();
        delegate = std::make_unique<AppDelegate>(*services);
    }

    // The view the main window shows now: its hub's page, or the accessibility page.
    QString hubShows() const
    {
        QQuickItem *root = services->hub().rootItem();
        QQuickItem *hubView = root ? named(root, QStringLiteral("hubPage")) : nullptr;
        if (!hubView)
            return QStringLiteral("no hub");
        if (QQuickItem *trust = named(hubView, QStringLiteral("trustPage"));
            trust && trust->property("active").toBool())
            return QStringLiteral("trustPage");
        auto *page = hubView->property("page").value<QQuickItem *>();
        return page ? page->objectName() : QString();
    }

    // The meeting's detail shown by the main window's meetings page, or null.
    QQuickItem *shownDetail() const
    {
        QQuickItem *root = services->hub().rootItem();
        QQuickItem *detail = root ? named(root, QStringLiteral("meetingDetail")) : nullptr;
        return detail && isShown(detail) ? detail : nullptr;
    }

    // Records a meeting and ends it; the panel then shows its report card. The meeting's id.
    QUuid endAMeeting()
    {
        meetings().start(QString(), QString());
        const QUuid id = meetings().current() ? meetings().current()->id : QUuid();
        meetings().stop();
        const bool done = QTest::qWaitFor([&] {
            timeline->advance(0);
            return meetings().currentPhase().kind == Kind::done;
        });
        EXPECT_TRUE(done);
        timeline->advance(0);
        return id;
    }

    // Clicks "Ouvrir" on the report card of the panel's window, as the window system would.
    void clickOuvrir()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            QQuickItem *button = quick && quick->isVisible()
                ? test_support::shownNamed(quick->contentItem(), QStringLiteral("openButton"))
                : nullptr;
            if (!button)
                continue;
            const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            QTest::mouseClick(quick, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            return;
        }
        ADD_FAILURE() << "no report card shown";
    }

    // "Ouvrir" shows the main window on the meetings page with the detail of `id`, and the
    // card goes.
    void expectTheMeetingShown(const QUuid &id)
    {
        ASSERT_NE(services->hub().window(), nullptr);
        EXPECT_TRUE(services->hub().window()->isVisible());
        EXPECT_EQ(hubShows(), QStringLiteral("meetingsPage"));
        // The new page fades in.
        QQuickItem *detail = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (detail = shownDetail()) != nullptr; }));
        EXPECT_EQ(detail->property("meetingId").toString(), Meeting::idText(id));
        EXPECT_TRUE(showsText(detail, QStringLiteral("Point d'équipe")));
        EXPECT_EQ(meetings().currentPhase().kind, Kind::idle);
    }
};

// The hub is shown at every launch, before any meeting can end; a hub view made for the first
// time after the request is HubViewQml's TheMainWindowsHubFollowsTheSharedNavigationMadeBeforeOrAfterIt.
TEST_F(ReportCardOpening, OuvrirShowsTheMeetingInTheHubOpenClosedOrMinimised)
{
    delegate->launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hubShows() == QStringLiteral("trustPage"); }))
        << hubShows().toStdString();

    // The hub open on the accessibility page.
    const QUuid first = endAMeeting();
    clickOuvrir();
    expectTheMeetingShown(first);

    // Back on another tab, then the hub closed: its view is gone and comes again for the next.
    hub::HubNav::shared().setMeeting(std::nullopt);
    hub::HubNav::shared().setTab(hub::HubTab::Home);
    ASSERT_EQ(hubShows(), QStringLiteral("homePage"));
    services->hub().window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services->hub().window(); }));
    const QUuid second = endAMeeting();
    ASSERT_NE(second, first);
    clickOuvrir();
    expectTheMeetingShown(second);

    // Then hidden (minimised) on another tab: it comes back to the front, not minimised.
    hub::HubNav::shared().setMeeting(std::nullopt);
    hub::HubNav::shared().setTab(hub::HubTab::Home);
    services->hub().window()->showMinimized();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return services->hub().window()->windowStates() & Qt::WindowMinimized; }));
    const QUuid third = endAMeeting();
    clickOuvrir();
    expectTheMeetingShown(third);
    EXPECT_FALSE(services->hub().window()->windowStates() & Qt::WindowMinimized);
}

} // namespace
