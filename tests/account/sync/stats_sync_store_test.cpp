// The shared sync over the real history store: a new dictation goes up with its day's
// numbers, and the other computers' rows reach what the pages show but never what is
// saved or uploaded.
#include "stats_sync_fixture.h"

#include "platform/reset_registry.h"
#include "store/report_calendar.h"
#include "store/stats.h"
#include "store/store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <optional>

namespace {

using namespace std::chrono_literals;

class SharedStatsSync : public StatsSyncFixture {
protected:
    void TearDown() override
    {
        // The shared account reads this fixture's clock and keyring: the shared sync, store
        // and account go while they live.
        platform::resets::undoAll();
        StatsSyncFixture::TearDown();
    }
};

TEST_F(SharedStatsSync, ADictationGoesUpAndOtherRowsOnlyReachTheShownFigures)
{
    const QString today = Stats::keyFormat().text(QDateTime::currentDateTime());
    server.setAnswer(readPath,
        fakes::ScriptedAnswer::json(200,
            QJsonArray{QJsonObject{{QStringLiteral("jour"), today},
                {QStringLiteral("device_hash"), QStringLiteral("autre")}, {QStringLiteral("mots"), 100},
                {QStringLiteral("dictees"), 4}, {QStringLiteral("secondes"), 60},
                {QStringLiteral("heures"), QJsonObject{}}}}));
    signIn();
    Account::install(std::move(account));
    StatsSync &sync = StatsSync::shared();
    sync.setDelaysForTesting(60ms, 1h);
    // Watched before the sync starts: the rows may arrive while the read is waited for.
    QSignalSpy others(&Store::shared(), &Store::othersChanged);
    sync.start();
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    ASSERT_TRUE(others.count() > 0 || others.wait(3000));

    Store::shared().add(dictation(QDateTime::currentDateTime(), 7));
    ASSERT_TRUE(server.waitForRequests(postPath, 1));
    const QJsonObject body = server.requests(postPath).first().json();
    EXPECT_EQ(body.value(QStringLiteral("p_jour")).toString(), today);
    EXPECT_EQ(body.value(QStringLiteral("p_mots")).toInt(), 7); // the other computer's 100 stay out
    EXPECT_EQ(body.value(QStringLiteral("p_dictees")).toInt(), 1);

    const QDate day = Report::cal().day(QDateTime::currentDateTime());
    EXPECT_EQ(Store::shared().stats().days.value(day).total.words, 7);
    EXPECT_EQ(Store::shared().shown().days.value(day).total.words, 107);
    Store::flush();
    // The file keeps this computer's own figures only (a search for "107" in its text could
    // meet the digits of a time).
    QFile saved(Store::supportDir() + QStringLiteral("/stats.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const std::optional<Stats> written = Stats::fromFileBytes(saved.readAll());
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->days.value(day).total.words, 7);
}

} // namespace
