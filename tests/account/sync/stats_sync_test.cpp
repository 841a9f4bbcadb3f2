/*
 * Drives StatsSync against in-memory statistics, a fake backend and files on disk. start() reads
 * the saved pending days and queues today plus, on a first connection, a back-fill of past days.
 * Each change signal adds day keys, which after a short delay are uploaded one request per day to
 * the post procedure. A connection, or an accepted upload, reads the other computers' rows, which
 * reach setOthers and a saved file. The tests check which answers keep a day pending and which log
 * line they leave, and what happens on sign-out, token renewal, unreachable or endless servers,
 * and restarts.
 */
#include "stats_sync_fixture.h"

#include "account/device.h"
#include "account/stats_sync_files.h"

#include "store/report_calendar.h"
#include "store/stats.h"

#include "fakes/chunked_answer.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;
using Fixture = StatsSyncFixture;

// Runs the event loop until `condition` holds or the time is up.
#define ASSERT_WITHIN(condition, ms)                                                                         \
    do {                                                                                                     \
        QElapsedTimer waited;                                                                                \
        waited.start();                                                                                      \
        while (!(condition) && waited.elapsed() < (ms))                                                      \
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);                                      \
        ASSERT_TRUE(condition);                                                                              \
    } while (false)

// One row for 2026-03-10 from another device with 12 words;
// AConnectionWithNothingPendingOnlyDownloads checks that count as it reaches setOthers.
QJsonArray oneRemoteRow()
{
    return QJsonArray{QJsonObject{{QStringLiteral("jour"), QStringLiteral("2026-03-10")},
        {QStringLiteral("device_hash"), QStringLiteral("autre")}, {QStringLiteral("mots"), 12},
        {QStringLiteral("dictees"), 2}, {QStringLiteral("secondes"), 30},
        {QStringLiteral("heures"), QJsonObject{}},
        {QStringLiteral("maj"), QStringLiteral("2026-03-10T09:00:00Z")}}};
}

// Before start(), neither a statistics signal nor a direct changed() call queues a day or writes
// the pending file.
TEST_F(Fixture, ChangesBeforeStartAreIgnored)
{
    makeSync();
    statistics.change({key(0)});
    sync->changed({key(0)});
    EXPECT_TRUE(sync->pending().isEmpty());
    EXPECT_FALSE(QFile::exists(stats_sync_files::pendingPath()));
}

// Today is queued because the statistics hold a dictation for it; key(5) comes from the file,
// while a non-date and the impossible 2026-02-30 are dropped. The file then lists key(5) before
// key(0), oldest first, and keeps reprise false as written.
TEST_F(Fixture, StartQueuesTodayKeepsSavedDaysAndDropsBadKeys)
{
    statistics.stats.add(dictation(dayAt(0), 3));
    stats_sync_files::writePending(stats_sync_files::pendingPath(),
        {{key(5), QStringLiteral("pas-une-date"), QStringLiteral("2026-02-30")}, false});
    makeSync();
    sync->start();
    EXPECT_EQ(sync->pending(), (QSet<QString>{key(0), key(5)}));
    EXPECT_EQ(pendingInFile(), (QStringList{key(5), key(0)}));
    EXPECT_EQ(repriseInFile(), false);

    // A second start reads nothing again.
    stats_sync_files::writePending(stats_sync_files::pendingPath(), {{key(9)}, true});
    // start() reads the file only once, so key(9), written after the first start, is never picked
    // up.
    sync->start();
    EXPECT_FALSE(sync->pending().contains(key(9)));
}

// No pending file and empty statistics, so nothing is queued: the connection gives one read and no
// upload.
TEST_F(Fixture, AConnectionWithNothingPendingOnlyDownloads)
{
    signIn();
    server.setAnswer(readPath, fakes::ScriptedAnswer::json(200, oneRemoteRow()));
    makeSync();
    sync->start();
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    // setOthers runs after the read's answer is handled, so the test polls rather than checking
    // right after the request.
    ASSERT_WITHIN(!statistics.othersSet.isEmpty(), 5000);
    // The pause shows that no upload and no second read follow.
    settle();
    EXPECT_EQ(server.count(postPath), 0);
    EXPECT_EQ(server.count(readPath), 1);
    ASSERT_EQ(statistics.othersSet.last().size(), 1);
    EXPECT_EQ(statistics.othersSet.last().first().numbers.mots, 12);
    const auto saved = stats_sync_files::readOthers(stats_sync_files::othersPath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->first().device, QStringLiteral("autre"));

    const fakes::RecordedRequest read = server.requests(readPath).first();
    // The read carries only the app name and this device's hash, with the token from signIn and
    // the configured key as headers.
    EXPECT_EQ(read.json(),
        (QJsonObject{{QStringLiteral("p_app"), QStringLiteral("parlio")},
            {QStringLiteral("p_device_hash"), Device::hash()}}));
    EXPECT_EQ(read.header("authorization"), QByteArrayLiteral("Bearer A1"));
    EXPECT_EQ(read.header("apikey"), QByteArrayLiteral("publishable-test-key"));
}

TEST_F(Fixture, ABurstOfChangesGivesOneUploadWithTheDaysNumbers)
{
    // A file whose reprise is true makes start() skip the back-fill, so only the day changed below
    // is uploaded.
    stats_sync_files::writePending(stats_sync_files::pendingPath(), {{}, true}); // back-filled already
    signIn();
    makeSync();
    // Five words at 09:00, three days ago, over 10.4 seconds: the upload carries 5 words, 1
    // dictation, 10 seconds, and an hour entry "9" whose m is 5.
    statistics.stats.add(dictation(dayAt(3, 9), 5, 10.4));
    QSignalSpy firstRead(sync.get(), &StatsSync::readFinished);
    sync->start();
    // The connection's first read is answered before the burst: an upload accepted while
    // that read is still under way is covered by it and reads nothing more.
    ASSERT_TRUE(firstRead.wait(5000));
    // From here on, counts cover only the burst and what follows it.
    server.clearRequests();

    QSignalSpy flushed(sync.get(), &StatsSync::flushFinished);
    // Three signals for one day inside the short delay merge into a single upload.
    for (int i = 0; i < 3; ++i)
        statistics.change({key(3)});
    ASSERT_TRUE(server.waitForRequests(postPath, 1));
    // The answer is handled (and the pending days written) before the flush reports its end.
    ASSERT_TRUE(flushed.count() > 0 || flushed.wait(5000));
    settle();
    ASSERT_EQ(server.count(postPath), 1);
    const QJsonObject body = server.requests(postPath).first().json();
    EXPECT_EQ(body.value(QStringLiteral("p_app")).toString(), QStringLiteral("parlio"));
    EXPECT_EQ(body.value(QStringLiteral("p_device_hash")).toString(), Device::hash());
    EXPECT_EQ(body.value(QStringLiteral("p_jour")).toString(), key(3));
    EXPECT_EQ(body.value(QStringLiteral("p_mots")).toInt(), 5);
    EXPECT_EQ(body.value(QStringLiteral("p_dictees")).toInt(), 1);
    EXPECT_EQ(body.value(QStringLiteral("p_secondes")).toInt(), 10);
    const QJsonObject nine
        = body.value(QStringLiteral("p_heures")).toObject().value(QStringLiteral("9")).toObject();
    EXPECT_EQ(nine.value(QStringLiteral("m")).toInt(), 5);
    EXPECT_TRUE(sync->pending().isEmpty());
    EXPECT_TRUE(pendingInFile().isEmpty());
    // Something was accepted, so the other computers' rows are read again.
    EXPECT_TRUE(server.waitForRequests(readPath, 1));
}

// A changed day with no figures is still uploaded, with zero counts and an empty hours object. The
// -1 defaults tell a missing field apart from a zero.
TEST_F(Fixture, ADayMissingFromTheStatisticsUploadsZeros)
{
    signIn();
    makeSync();
    sync->start();
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    statistics.change({key(1)});
    ASSERT_TRUE(server.waitForRequests(postPath, 1));
    const QJsonObject body = server.requests(postPath).first().json();
    EXPECT_EQ(body.value(QStringLiteral("p_mots")).toInt(-1), 0);
    EXPECT_EQ(body.value(QStringLiteral("p_dictees")).toInt(-1), 0);
    EXPECT_EQ(body.value(QStringLiteral("p_secondes")).toInt(-1), 0);
    EXPECT_EQ(body.value(QStringLiteral("p_heures")).toObject(), QJsonObject());
}

// Uploads go newest first: key(2), then key(4), then key(7), whatever the order in the file.
TEST_F(Fixture, PendingDaysGoNewestFirstAndTheFileListsThemAscending)
{
    stats_sync_files::writePending(stats_sync_files::pendingPath(), {{key(2), key(7), key(4)}, true});
    signIn();
    makeSync();
    sync->start();
    ASSERT_TRUE(server.waitForRequests(postPath, 3));
    QStringList order;
    for (const auto &request : server.requests(postPath))
        order.append(request.json().value(QStringLiteral("p_jour")).toString());
    EXPECT_EQ(order, (QStringList{key(2), key(4), key(7)}));

    // Written directly, so the check covers writePending's own order, oldest first, not a rewrite
    // by the sync.
    stats_sync_files::Pending check{{key(2), key(7), key(4)}, true};
    stats_sync_files::writePending(stats_sync_files::pendingPath(), check);
    EXPECT_EQ(pendingInFile(), (QStringList{key(7), key(4), key(2)}));
}

// A refused connection ends the flush with both days still pending and one log line for the pass,
// with the day count in it rather than one line per day.
TEST_F(Fixture, AnUnreachableBackendKeepsEveryDayAndLogsTheCount)
{
    stats_sync_files::writePending(stats_sync_files::pendingPath(), {{key(2), key(3)}, true});
    signIn();
    // Nothing listens on port 9 of the loopback.
    Backend::configure({QUrl(QStringLiteral("http://127.0.0.1:9")), QByteArrayLiteral("k")});
    makeSync();
    sync->start();
    QSignalSpy flushed(sync.get(), &StatsSync::flushFinished);
    ASSERT_TRUE(flushed.wait(5000));
    EXPECT_EQ(sync->pending(), (QSet<QString>{key(2), key(3)}));
    EXPECT_TRUE(logLines.contains(
        QStringLiteral("Parlio stats partagées : serveur injoignable, 2 jour(s) en attente")))
        << logLines.join(u'\n').toStdString();
    EXPECT_EQ(
        logLines.count(QStringLiteral("Parlio stats partagées : serveur injoignable, 2 jour(s) en attente")),
        1);
}

// keepsDay says whether the day stays pending after the answer; an empty logLine means no log line
// is expected.
struct AnswerCase {
    const char *name;
    int status;
    QByteArray body;
    bool keepsDay;
    QString logLine; // with "%1" for the day key
};

// Gives gtest the case name in failure output instead of the raw bytes of the struct.
void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class Answers : public StatsSyncFixture, public ::testing::WithParamInterface<AnswerCase> { };

// The first read is awaited before the change, so the flush seen by the spy is the upload of
// key(1) alone.
TEST_P(Answers, DecideWhetherTheDayStays)
{
    const AnswerCase &c = GetParam();
    signIn();
    fakes::ScriptedAnswer answer;
    answer.status = c.status;
    answer.body = c.body;
    server.setAnswer(postPath, answer);
    makeSync();
    sync->start();
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    QSignalSpy flushed(sync.get(), &StatsSync::flushFinished);
    statistics.change({key(1)});
    ASSERT_TRUE(flushed.wait(5000));
    EXPECT_EQ(sync->pending().contains(key(1)), c.keepsDay);
    if (c.logLine.isEmpty())
        EXPECT_TRUE(logLines.isEmpty()) << logLines.join(u'\n').toStdString();
    else
        EXPECT_EQ(logLines, QStringList{QStringLiteral("Parlio stats partagées : ") + c.logLine.arg(key(1))});
}

// Only a JSON object whose ok is a boolean counts as readable. ok true drops the day; ok false
// drops it only for the reason "quantite", and keeps it otherwise or with no reason. A text ok, a
// numeric reason, a missing ok or a non-JSON body under 201 all keep it as unreadable; an answer
// of about 5 MiB is too long even with ok true; 503 keeps the day for a later retry.
INSTANTIATE_TEST_SUITE_P(Cases, Answers,
    ::testing::Values(AnswerCase{"accepted", 200, R"({"ok": true, "raison": "ignorée"})", false, {}},
        AnswerCase{"refusedForGood", 200, R"({"ok": false, "raison": "quantite"})", false,
            QStringLiteral("envoi du %1 refusé : quantite")},
        AnswerCase{
            "refusedWithoutReason", 200, R"({"ok": false})", true, QStringLiteral("envoi du %1 refusé : ?")},
        AnswerCase{"refusedOtherReason", 200, R"({"ok": false, "raison": "maintenance"})", true,
            QStringLiteral("envoi du %1 refusé : maintenance")},
        AnswerCase{
            "noOk", 200, R"({"raison": "jour"})", true, QStringLiteral("envoi du %1 : réponse illisible")},
        AnswerCase{"notJson", 201, "<html>", true, QStringLiteral("envoi du %1 : réponse illisible")},
        AnswerCase{
            "okAsText", 200, R"({"ok": "true"})", true, QStringLiteral("envoi du %1 : réponse illisible")},
        AnswerCase{"reasonNotText", 200, R"({"ok": false, "raison": 3})", true,
            QStringLiteral("envoi du %1 : réponse illisible")},
        AnswerCase{"tooLong", 200,
            QByteArray(R"({"ok": true, "raison": ")" + QByteArray(5 * 1024 * 1024, 'x') + R"("})"), true,
            QStringLiteral("envoi du %1 : réponse trop longue")},
        AnswerCase{"serverError", 503, "{}", true,
            QStringLiteral("envoi du %1 refusé (HTTP 503), réessai plus tard")}),
    [](const auto &info) { return std::string(info.param.name); });

// A 401 renews the token once and resends the same body with A2. A second 401 keeps the day and
// logs a single line instead of trying a third time.
TEST_F(Fixture, A401RenewsTheTokenOnceThenGivesUp)
{
    signIn();
    server.setAnswer(postPath, fakes::ScriptedAnswer::json(401, QJsonObject{}));
    server.setAnswer(tokenPath, tokens(QStringLiteral("A2"), QStringLiteral("R2")));
    makeSync();
    sync->start();
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    QSignalSpy flushed(sync.get(), &StatsSync::flushFinished);
    statistics.change({key(1)});
    ASSERT_TRUE(flushed.wait(5000));
    const auto posts = server.requests(postPath);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].header("authorization"), QByteArrayLiteral("Bearer A1"));
    EXPECT_EQ(posts[1].header("authorization"), QByteArrayLiteral("Bearer A2"));
    EXPECT_EQ(posts[0].body, posts[1].body);
    EXPECT_TRUE(sync->pending().contains(key(1)));
    EXPECT_EQ(logLines,
        QStringList{QStringLiteral("Parlio stats partagées : envoi du ") + key(1)
            + QStringLiteral(" refusé (HTTP 401), réessai plus tard")});
}

// Every post gets 503, so the queue stays at its start size: days 0 to 399, that is 400 keys, with
// key(400) left out, and reprise recorded as true.
TEST_F(Fixture, TheFirstConnectionBackfillsFourHundredDaysOnce)
{
    for (int daysAgo = 0; daysAgo < 500; ++daysAgo)
        statistics.stats.add(dictation(dayAt(daysAgo), 1));
    server.setAnswer(postPath, fakes::ScriptedAnswer::json(503, QJsonObject{}));
    signIn();
    makeSync();
    sync->start();
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    EXPECT_EQ(sync->pending().size(), 400);
    EXPECT_TRUE(sync->pending().contains(key(399)));
    EXPECT_FALSE(sync->pending().contains(key(400)));
    EXPECT_EQ(repriseInFile(), true);
    EXPECT_EQ(pendingInFile().size(), 400);

    // Signing out and in again queues nothing more.
    account->signOut(std::nullopt, false);
    // Lets the sign-out's handling run before the next dictation is added.
    settle(50);
    statistics.stats.add(dictation(dayAt(450, 11), 1));
    signIn(); // clears the recorded requests
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    EXPECT_EQ(sync->pending().size(), 400);
}

// After sign-out, setOthers receives an empty list and the saved rows file is deleted.
TEST_F(Fixture, SigningOutDropsTheOtherComputersRowsAndALateDownload)
{
    signIn();
    server.setAnswer(readPath, fakes::ScriptedAnswer::json(200, oneRemoteRow()));
    makeSync();
    sync->start();
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    ASSERT_WITHIN(QFile::exists(stats_sync_files::othersPath()), 5000);

    const qsizetype before = statistics.othersSet.size();
    account->signOut(std::nullopt, false);
    ASSERT_WITHIN(statistics.othersSet.size() > before, 5000);
    EXPECT_TRUE(statistics.othersSet.last().isEmpty());
    EXPECT_FALSE(QFile::exists(stats_sync_files::othersPath()));

    // A download that answers after the sign-out stores nothing.
    server.setAnswer(readPath, fakes::ScriptedAnswer::json(200, oneRemoteRow(), 400ms));
    signIn(); // clears the recorded requests
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    const qsizetype calls = statistics.othersSet.size();
    account->signOut(std::nullopt, false);
    // Created after the sign-out but before the delayed answer arrives, so it sees the end of that
    // read.
    QSignalSpy read(sync.get(), &StatsSync::readFinished);
    ASSERT_TRUE(read.wait(3000));
    EXPECT_EQ(statistics.othersSet.size(), calls + 1); // only the sign-out's empty list
    EXPECT_TRUE(statistics.othersSet.last().isEmpty());
    EXPECT_FALSE(QFile::exists(stats_sync_files::othersPath()));
}

// Rows streamed without end are given up as they arrive: the other computers' rows stay as
// they were and the log says why.
TEST_F(Fixture, AnEndlessDownloadIsGivenUpAndKeepsTheRowsThere)
{
    signIn();
    // The answer keeps streaming after an opening bracket; the read is cut off, never calls
    // setOthers, writes no file and logs one line.
    server.setAnswer(readPath, fakes::chunkedAnswer("[", fakes::gigabyte));
    makeSync();
    QSignalSpy read(sync.get(), &StatsSync::readFinished);
    sync->start();
    ASSERT_TRUE(read.wait(10'000));
    EXPECT_TRUE(statistics.othersSet.isEmpty());
    EXPECT_FALSE(QFile::exists(stats_sync_files::othersPath()));
    EXPECT_EQ(
        logLines, QStringList{QStringLiteral("Parlio stats partagées : lecture : réponse trop longue")});
}

// Signed out, the changes are not uploaded but are saved to the file, oldest first.
TEST_F(Fixture, WhileSignedOutChangesAccumulateAndSurviveARestart)
{
    makeSync();
    sync->start();
    statistics.change({key(1)});
    statistics.change({key(2)});
    settle(200);
    EXPECT_EQ(server.count(postPath), 0);
    EXPECT_EQ(pendingInFile(), (QStringList{key(2), key(1)}));

    // The next run finds them, and uploads them once signed in.
    sync.reset();
    signIn();
    makeSync();
    sync->start();
    ASSERT_TRUE(server.waitForRequests(postPath, 2));
}

// hold() keeps the first upload waiting; a change to the same day during that wait must lead to a
// second upload after release, and no third.
TEST_F(Fixture, ADayChangedWhileInFlightIsSentAgain)
{
    signIn();
    makeSync();
    sync->start();
    ASSERT_TRUE(server.waitForRequests(readPath, 1));
    server.hold();
    statistics.change({key(0)});
    ASSERT_TRUE(server.waitForRequests(postPath, 1));
    statistics.change({key(0)}); // while the first upload waits for its answer
    server.release();
    ASSERT_TRUE(server.waitForRequests(postPath, 2));
    // The first pass may still be reading when the second one ends: wait for the outcome.
    ASSERT_WITHIN(sync->pending().isEmpty(), 5000);
    EXPECT_EQ(server.count(postPath), 2);
}

} // namespace
