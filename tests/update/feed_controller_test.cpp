#include "update/feed_update_controller.h"
#include "update/update_delegate.h"
#include "update/updater.h"

#include "update_doubles.h"

#include "fakes/chunked_answer.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_url_opener.h"
#include "platform/url_opener.h"

#include "store/defaults.h"
#include "store/prefs.h"
#include "support/log_lines.h"
#include "support/peak_memory.h"
#include "support/printers.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <qcorotask.h>

namespace {

// Writes down what the machinery reports, in order.
class RecordingDelegate final : public UpdateDelegate {
public:
    QStringList calls;
    void foundValidUpdate(const FeedItem &item) override { calls << u"found " + item.displayVersion; }
    void foundNoUpdate() override { calls << QStringLiteral("none"); }
    bool willInstallOnQuit(const FeedItem &, std::function<void()>) override
    {
        calls << QStringLiteral("quit");
        return false;
    }
    bool shouldShowScheduledUpdate(const FeedItem &, bool) override { return false; }
    void willHandleShowingUpdate(bool handle, const FeedItem &item, bool user) override
    {
        calls << QStringLiteral("show %1 %2 %3").arg(handle).arg(item.displayVersion).arg(user);
    }
    void userGaveAttention(const FeedItem &) override { calls << QStringLiteral("attention"); }
    void updateWillFinish() override { calls << QStringLiteral("finish"); }
    void userCheckEnded(UserCheckResult result) override
    {
        calls << (result == UserCheckResult::upToDate ? QStringLiteral("up to date")
                                                      : QStringLiteral("unreachable"));
    }
};

QByteArray feedWith(const char *version)
{
    return QByteArrayLiteral(
               R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item>
<sparkle:shortVersionString>)")
        + version + QByteArrayLiteral(R"(</sparkle:shortVersionString>
<link>https://parlio.fr/telecharger</link></item></channel></rss>)");
}

fakes::ScriptedAnswer rss(const QByteArray &body, int status = 200)
{
    fakes::ScriptedAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.contentType = QByteArrayLiteral("application/rss+xml");
    return answer;
}

class FeedControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto opener = std::make_unique<fakes::FakeUrlOpener>();
        urls = opener.get();
        platform::UrlOpener::install(std::move(opener));
        controller.setDelegate(&delegate);
    }

    void run(bool user) { QCoro::waitFor(controller.check(user)); }

    fakes::FakeBackend server;
    fakes::FakeUrlOpener *urls = nullptr;
    RecordingDelegate delegate;
    fakes::ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC)};
    FeedUpdateController controller{
        server.url().resolved(QUrl(QStringLiteral("/appcast.xml"))), QStringLiteral("1.2.0"), clock};
};

TEST_F(FeedControllerTest, QuietCheckReportsANewerReleaseAndLeavesTheShowingToTheManager)
{
    server.setAnswer(QStringLiteral("/appcast.xml"), rss(feedWith("1.3.0")));
    EXPECT_FALSE(controller.lastCheck().has_value());
    // The check is dated by the controller's clock.
    const QDateTime moment = clock.now();
    QSignalSpy canCheck(&controller, &UpdateController::canCheckForUpdatesChanged);
    run(false);
    EXPECT_EQ(delegate.calls, update_doubles::texts({"found 1.3.0", "show 0 1.3.0 0"}));
    EXPECT_TRUE(urls->opened.isEmpty());
    EXPECT_EQ(controller.lastCheck(), std::optional<QDateTime>(moment));
    // Busy while the request ran, free again after.
    ASSERT_EQ(canCheck.size(), 2);
    EXPECT_FALSE(canCheck[0][0].toBool());
    EXPECT_TRUE(canCheck[1][0].toBool());
    EXPECT_TRUE(controller.canCheckForUpdates());
}

TEST_F(FeedControllerTest, UserCheckOpensTheReleasePage)
{
    server.setAnswer(QStringLiteral("/appcast.xml"), rss(feedWith("1.3.0")));
    run(true);
    EXPECT_EQ(delegate.calls, update_doubles::texts({"found 1.3.0", "show 1 1.3.0 1", "finish"}));
    EXPECT_EQ(urls->opened, (QList<QUrl>{QUrl(QStringLiteral("https://parlio.fr/telecharger"))}));
}

TEST_F(FeedControllerTest, NothingNewerIsReportedAsNoUpdate)
{
    server.setAnswer(QStringLiteral("/appcast.xml"), rss(feedWith("1.2.0")));
    run(false);
    EXPECT_EQ(delegate.calls, update_doubles::texts({"none"}));
}

TEST_F(FeedControllerTest, AnUnreachableFeedReportsNothingAndKeepsNoCheckDate)
{
    server.setAnswer(QStringLiteral("/appcast.xml"), rss("erreur", 500));
    run(false);
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_FALSE(controller.lastCheck().has_value());
    EXPECT_TRUE(controller.canCheckForUpdates());
}

// A check the user asked for always ends in something shown: the release page, or a word
// that there is nothing newer or that the feed could not be read.
TEST_F(FeedControllerTest, AUserCheckThatFindsNothingOrFailsSaysSo)
{
    server.setAnswer(QStringLiteral("/appcast.xml"), rss(feedWith("1.2.0")));
    run(true);
    EXPECT_EQ(delegate.calls, update_doubles::texts({"none", "up to date"}));
    delegate.calls.clear();
    server.setAnswer(QStringLiteral("/appcast.xml"), rss("erreur", 500));
    run(true);
    EXPECT_EQ(delegate.calls, update_doubles::texts({"unreachable"}));
    // A quiet check says nothing of the kind.
    delegate.calls.clear();
    run(false);
    EXPECT_TRUE(delegate.calls.isEmpty());
}

// A feed is a few kilobytes: one far larger is not read to its end nor believed.
TEST_F(FeedControllerTest, AFeedLargerThanTheCapIsNotRead)
{
    QByteArray body = feedWith("1.3.0");
    body.insert(
        body.indexOf("<channel>"), "<!--" + QByteArray(int(FeedUpdateController::maxFeedBytes), 'x') + "-->");
    server.setAnswer(QStringLiteral("/appcast.xml"), rss(body));
    run(false);
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_FALSE(controller.lastCheck().has_value());
    EXPECT_TRUE(controller.canCheckForUpdates());
}

// A feed streamed without end and without a length is given up as it arrives, never held:
// nothing is reported, the user who asked hears that the check could not be made, and the log
// says why.
TEST_F(FeedControllerTest, AnEndlessFeedIsGivenUpWithoutHoldingIt)
{
    // A first check starts the network's thread, so that only the answer is measured.
    server.setAnswer(QStringLiteral("/appcast.xml"), rss(feedWith("1.2.0")));
    run(false);
    delegate.calls.clear();
    Prefs::standard().remove(FeedUpdateController::lastCheckKey);
    fakes::ScriptedAnswer endless = fakes::chunkedAnswer(feedWith("9.9.9").left(40), fakes::gigabyte);
    endless.contentType = QByteArrayLiteral("application/rss+xml");
    server.setAnswer(QStringLiteral("/appcast.xml"), endless);

    const test_support::LogLines log("parlio.update");
    const std::optional<qint64> growth = test_support::PeakMemory::growthWhile([&] { run(true); });
    ASSERT_NO_FATAL_FAILURE(test_support::expectRefusedAnswerHeldLittle(growth));
    EXPECT_EQ(delegate.calls, update_doubles::texts({"unreachable"}));
    EXPECT_FALSE(controller.lastCheck().has_value());
    EXPECT_TRUE(controller.canCheckForUpdates());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Parlio : flux des mises à jour trop long, ignoré")});
}

// Installing a release already found opens its page at once, even with the feed down.
TEST_F(FeedControllerTest, ShowingAKnownReleaseOpensItsPageWithoutTheFeed)
{
    server.setAnswer(QStringLiteral("/appcast.xml"), rss("erreur", 500));
    const FeedItem known{
        QStringLiteral("1.3.0"), std::nullopt, false, QUrl(QStringLiteral("https://parlio.fr/1.3"))};
    controller.showRelease(known);
    EXPECT_EQ(urls->opened, (QList<QUrl>{known.page}));
    EXPECT_EQ(delegate.calls, update_doubles::texts({"show 1 1.3.0 1", "finish"}));
    EXPECT_EQ(server.requests().size(), 0);
}

// The feed's controller inside the update manager, as the program puts them together: the
// release pages it opens are kept in `urls`, its pop-ups recorded.
struct ManagedFeed {
    explicit ManagedFeed(
        const fakes::FakeBackend &server, const platform::Clock &clock = platform::Clock::system())
    {
        auto opener = std::make_unique<fakes::FakeUrlOpener>();
        urls = opener.get();
        platform::UrlOpener::install(std::move(opener));
        auto owned = std::make_unique<FeedUpdateController>(
            server.url().resolved(QUrl(QStringLiteral("/appcast.xml"))), QStringLiteral("1.2.0"), clock);
        controller = owned.get();
        updater = std::make_unique<Updater>(std::move(owned), Updater::Timing{}, clock);
        updater->setPopupFactory(
            [log = popups] { return std::make_unique<update_doubles::RecordingPopup>(log); });
    }

    fakes::FakeUrlOpener *urls = nullptr;
    FeedUpdateController *controller = nullptr;
    std::shared_ptr<update_doubles::PopupLog> popups = std::make_shared<update_doubles::PopupLog>();
    std::unique_ptr<Updater> updater;
};

// The whole road: a quiet check finds a release, the feed goes down, the user clicks
// "Installer": the page found earlier opens.
TEST(FeedInstall, InstallerOpensTheKnownReleasePageWhenTheFeedIsDown)
{
    fakes::FakeBackend server;
    server.setAnswer(QStringLiteral("/appcast.xml"), rss(feedWith("99.0.0")));
    ManagedFeed feed(server);

    QCoro::waitFor(feed.controller->check(false));
    ASSERT_EQ(feed.updater->pendingVersion(), std::optional<QString>(QStringLiteral("99.0.0")));
    server.setAnswer(QStringLiteral("/appcast.xml"), rss("erreur", 500));
    const qsizetype asked = server.requests().size();

    feed.updater->showPendingUpdate();

    EXPECT_EQ(feed.urls->opened, (QList<QUrl>{QUrl(QStringLiteral("https://parlio.fr/telecharger"))}));
    EXPECT_EQ(server.requests().size(), asked);
}

struct DamagedFeedAnswer {
    const char *label;
    QByteArray body;
};

class DamagedFeedCheck : public testing::TestWithParam<DamagedFeedAnswer> { };

// A 200 answer that is not a whole feed tells nothing of the releases: the user's check
// failed, as with a feed out of reach, and the version found earlier stays pending with its
// check date.
TEST_P(DamagedFeedCheck, FailsAndKeepsThePendingUpdate)
{
    fakes::FakeBackend server;
    fakes::ManualClock clock;
    const QString path = QStringLiteral("/appcast.xml");
    server.setAnswer(path, rss(feedWith("99.0.0")));
    ManagedFeed feed(server, clock);
    QCoro::waitFor(feed.controller->check(false));
    ASSERT_EQ(feed.updater->pendingVersion(), std::optional<QString>(QStringLiteral("99.0.0")));
    const std::optional<QDateTime> checked = feed.controller->lastCheck();
    ASSERT_TRUE(checked.has_value());

    clock.advance(3600);
    server.setAnswer(path, rss(GetParam().body));
    QCoro::waitFor(feed.controller->check(true));

    EXPECT_EQ(feed.updater->checkNote(), u"Vérification impossible pour l'instant.");
    EXPECT_EQ(feed.updater->pendingVersion(), std::optional<QString>(QStringLiteral("99.0.0")));
    EXPECT_EQ(feed.controller->lastCheck(), checked);
    EXPECT_TRUE(feed.urls->opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, DamagedFeedCheck,
    testing::Values(DamagedFeedAnswer{"NotXml", "\x89PNG pas un flux"},
        // Cut after an item that holds nothing newer.
        DamagedFeedAnswer{"CutShort", feedWith("1.2.0").left(feedWith("1.2.0").indexOf("</item>") + 7)}),
    [](const auto &info) { return std::string(info.param.label); });

// Release notes written as XHTML elements, and a link with markup inside: the feed is
// well-formed, so a quiet check finds the newest release with its key points, and the
// user's own check opens its page rather than saying the check failed.
TEST(FeedCheck, WellFormedFeedReadsWithItsNotesAsElements)
{
    fakes::FakeBackend server;
    fakes::ManualClock clock;
    const QString path = QStringLiteral("/appcast.xml");
    server.setAnswer(
        path, rss(R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
<item>
  <sparkle:shortVersionString>1.3.0</sparkle:shortVersionString>
  <description><ul><li>Dictée <b>plus rapide</b></li><li>Moins de mémoire</li></ul></description>
  <link><a href="https://parlio.fr/1.3.0">https://parlio.fr/telecharger/1.3.0</a></link>
</item>
<item>
  <sparkle:shortVersionString>1.2.1</sparkle:shortVersionString>
  <description><ul><li>Correctif</li></ul></description>
  <link>https://parlio.fr/telecharger/1.2.1</link>
</item>
</channel></rss>)"));
    ManagedFeed feed(server, clock);

    QCoro::waitFor(feed.controller->check(false));
    EXPECT_EQ(feed.updater->pendingVersion(), std::optional<QString>(QStringLiteral("1.3.0")));
    EXPECT_EQ(feed.updater->keyPoints(),
        QStringList({QStringLiteral("Dictée plus rapide"), QStringLiteral("Moins de mémoire")}));
    EXPECT_TRUE(feed.controller->lastCheck().has_value());

    QCoro::waitFor(feed.controller->check(true));
    EXPECT_EQ(feed.updater->checkNote(), QString());
    EXPECT_EQ(feed.urls->opened, (QList<QUrl>{QUrl(QStringLiteral("https://parlio.fr/telecharger/1.3.0"))}));
}

TEST(FeedAddress, OnlySecureAddressesAreUsed)
{
    qputenv("PARLIO_UPDATE_FEED", "http://parlio.fr/appcast.xml");
    EXPECT_FALSE(FeedUpdateController::configuredFeed().has_value());
    qputenv("PARLIO_UPDATE_FEED", "https://parlio.fr/appcast.xml");
    EXPECT_EQ(FeedUpdateController::configuredFeed(),
        std::optional<QUrl>(QUrl(QStringLiteral("https://parlio.fr/appcast.xml"))));
    qputenv("PARLIO_UPDATE_FEED", "http://127.0.0.1:8080/appcast.xml");
    EXPECT_TRUE(FeedUpdateController::configuredFeed().has_value());
    qunsetenv("PARLIO_UPDATE_FEED");
}

} // namespace
