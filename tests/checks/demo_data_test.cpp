// The demonstration data against an independent computation of the same rules
// (golden/demo_data.py), for pinned moments and zones.
#include "checks/command_line.h"
#include "checks/demo_data.h"

#include "meeting/meeting_json.h"
#include "meeting/meeting_store.h"
#include "pages/dictation_row_model.h"

#include "store/defaults.h"
#include "store/prefs.h"
#include "store/report_calendar.h"
#include "store/snippet.h"
#include "store/store.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

// One pinned case: an ISO moment with its UTC offset, the zone name put in TZ, and how many
// dictations checks::recentDictations must return at that moment.
struct Moment {
    const char *now;
    const char *zone;
    // Varies by moment: 8 at 19:00 in Paris on the first date, 7 at 21:00 the same day.
    int recent;
};

// Before and after 20:10, the day the clocks go forward, and a zone west of UTC.
const Moment moments[] = {
    {"2026-09-27T19:00:00+02:00", "Europe/Paris", 8},
    {"2026-09-27T21:00:00+02:00", "Europe/Paris", 7},
    {"2026-03-29T20:05:00+02:00", "Europe/Paris", 8},
    {"2027-01-04T08:15:30-05:00", "America/New_York", 8},
};

// TZ is set and tzset called so the C library's local time follows the zone; the calendar reset
// comes after them, so whatever it held under the previous zone is dropped.
void useZone(const char *zone)
{
    qputenv("TZ", zone);
    ::tzset();
    Report::resetCalendarForTesting();
}

// Runs python3 on the script named by DEMO_DATA_GOLDEN with the moment and the zone as arguments;
// a run over 60 s, a non-zero exit or output that is no JSON object yields an empty object.
QJsonObject golden(const Moment &moment)
{
    QProcess script;
    script.start(QStringLiteral("python3"),
        {qEnvironmentVariable("DEMO_DATA_GOLDEN"), QString::fromLatin1(moment.now),
            QString::fromLatin1(moment.zone)});
    if (!script.waitForFinished(60000) || script.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(script.readAllStandardOutput()).object();
}

// Compares every field the golden names; a free wording is held to its length in bytes.
void expectSame(const Dictation &d, const QJsonObject &g, const std::string &where)
{
    // The golden writes dates as milliseconds since 1970 in a JSON number, which is read as a
    // double and cut to qint64.
    EXPECT_EQ(d.date.toMSecsSinceEpoch(), qint64(g.value(QStringLiteral("date")).toDouble())) << where;
    EXPECT_EQ(d.seconds, g.value(QStringLiteral("seconds")).toDouble()) << where;
    EXPECT_EQ(d.appName, g.value(QStringLiteral("appName")).toString()) << where;
    EXPECT_EQ(d.appPath, g.value(QStringLiteral("appPath")).toString()) << where;
    // With textBytes only the UTF-8 length is held: "é" counts 2 bytes, so "café" must have 5.
    if (g.contains(QStringLiteral("textBytes")))
        EXPECT_EQ(d.text.toUtf8().size(), g.value(QStringLiteral("textBytes")).toInt()) << where;
    else
        EXPECT_EQ(d.text, g.value(QStringLiteral("text")).toString()) << where;
    // An absent optional and a missing key both become "<absent>", so both absent passes, while
    // one present and one absent fails with the key named.
    const auto optionalText = [&](const std::optional<QString> &value, const char *key) {
        const QString name = QString::fromLatin1(key);
        EXPECT_EQ(value.value_or(QStringLiteral("<absent>")),
            g.contains(name) ? g.value(name).toString() : QStringLiteral("<absent>"))
            << where << " " << key;
    };
    optionalText(d.status, "status");
    optionalText(d.audio, "audio");
    optionalText(d.translated, "translated");
    // Only whether a note exists is compared, not its wording.
    EXPECT_EQ(d.note.has_value(), g.contains(QStringLiteral("note"))) << where;
    // Demonstration records carry no raw text and none of the failure, transform or recovered
    // flags.
    EXPECT_TRUE(d.raw.isEmpty()) << where;
    EXPECT_FALSE(d.failure || d.transform || d.recovered) << where;
}

void expectList(const QList<Dictation> &list, const QJsonArray &expected, const char *name)
{
    // ASSERT ends the check on a size mismatch, so the loop never reads past the shorter list.
    ASSERT_EQ(list.size(), expected.size()) << name;
    QSet<QUuid> ids;
    for (int i = 0; i < list.size(); ++i) {
        expectSame(list.at(i), expected.at(i).toObject(), std::string(name) + " #" + std::to_string(i));
        ids.insert(list.at(i).id);
    }
    // The set drops repeated ids, so its size equals the list's only when every id is distinct.
    EXPECT_EQ(ids.size(), list.size()) << name << ": every dictation has its own id";
}

// The meetings as JSON records, without the ids (new at every run) and with the dates in
// milliseconds since 1970, as the golden writes them.
QJsonArray meetingsWithoutIds(const QList<Meeting> &meetings)
{
    QJsonArray list;
    for (const Meeting &m : meetings) {
        QJsonObject record = meeting_json::encode(m);
        record.remove(QStringLiteral("id"));
        // Replaces the encoder's date with started() in milliseconds, as a double to match the
        // golden's JSON number.
        record.insert(QStringLiteral("date"), double(m.started().toMSecsSinceEpoch()));
        list.append(record);
    }
    return list;
}

// One run per pinned moment; TearDown unsets TZ, calls tzset and resets the calendar, so the next
// case starts in the system zone.
class DemoData : public ::testing::TestWithParam<Moment> {
protected:
    void TearDown() override
    {
        qunsetenv("TZ");
        ::tzset();
        Report::resetCalendarForTesting();
    }
};

TEST_P(DemoData, ListsMatchTheIndependentComputation)
{
    const Moment &moment = GetParam();
    useZone(moment.zone);
    // Qt::ISODate keeps the written offset, so the moment is the same instant whatever TZ says.
    const QDateTime now = QDateTime::fromString(QString::fromLatin1(moment.now), Qt::ISODate);
    ASSERT_TRUE(now.isValid());
    const QJsonObject expected = golden(moment);
    // An empty object is how golden() reports a timeout, a failing exit or output that is no JSON
    // object.
    ASSERT_FALSE(expected.isEmpty()) << "the golden script did not run";

    const QList<Dictation> recent = checks::recentDictations(now);
    EXPECT_EQ(recent.size(), moment.recent);
    expectList(recent, expected.value(QStringLiteral("recent")).toArray(), "recent");

    const QList<Dictation> synthetic = checks::syntheticHistory(now);
    expectList(synthetic, expected.value(QStringLiteral("synthetic")).toArray(), "synthetic");
    ASSERT_FALSE(synthetic.isEmpty());
    // The first synthetic dictation lies more than a day (86400 s) before now.
    EXPECT_LT(synthetic.first().date, now.addSecs(-86400));

    const QList<Meeting> meetings = checks::demoMeetings(now);
    // Ids are stripped on both sides, so the two meetings' ids are compared separately below.
    EXPECT_EQ(meetingsWithoutIds(meetings), expected.value(QStringLiteral("meetings")).toArray());
    ASSERT_EQ(meetings.size(), 2);
    EXPECT_NE(meetings.at(0).id, meetings.at(1).id);
}

// Four runs, one for each entry of moments.
INSTANTIATE_TEST_SUITE_P(PinnedMoments, DemoData, ::testing::ValuesIn(moments));

TEST(DemoSettings, PersonaSnippetsAndVocabularyGoToTheDemoSuite)
{
    // Demo defaults come before writing the demo settings; the checks then read the values back
    // through Prefs.
    Prefs::useDemoDefaults();
    checks::writeDemoSettings();
    EXPECT_EQ(Prefs::displayName(), QStringLiteral("Camille"));
    const QList<Snippet> snippets = Prefs::snippets();
    ASSERT_EQ(snippets.size(), 2);
    EXPECT_EQ(snippets.at(0).trigger, QStringLiteral("mon lien de rendez-vous"));
    EXPECT_TRUE(snippets.at(0).text.startsWith(QStringLiteral("https://")));
    EXPECT_EQ(snippets.at(1).trigger, QString::fromUtf8("réponse livraison"));
    EXPECT_NE(snippets.at(0).id, snippets.at(1).id);
    EXPECT_EQ(Prefs::d().text(QStringLiteral("vocabulary")),
        QString::fromUtf8("Camille, Léa, Hugo, Notion, Canva, Figma, Calendly, Slack"));
    // The user's own settings file is never written.
    EXPECT_FALSE(QFile::exists(
        QDir(test_support::tempHome()).filePath(QStringLiteral(".config/Parlio/settings.json"))));
}

TEST(DemoStore, CountsBothListsButListsOnlyTheRecentOnes)
{
    useZone("Europe/Paris");
    Prefs::useDemoDefaults();
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-09-27T19:00:00+02:00"), Qt::ISODate);
    const checks::DemoData data
        = checks::buildDemoData(now, checks::CommandLine({QStringLiteral("parlio")}), QString());
    ASSERT_NE(data.store, nullptr);
    // Only the recent dictations are listed, yet the statistics count recent and synthetic
    // together.
    EXPECT_EQ(data.store->items(), data.recent);
    EXPECT_EQ(data.store->stats(), Stats::fromItems(data.recent + data.synthetic));
    EXPECT_EQ(data.store->now(), now);
    ASSERT_NE(data.meetingStore, nullptr);
    EXPECT_TRUE(data.meetingStore->isPreview());
    EXPECT_EQ(data.meetingStore->items(), data.meetings);
    // A plain TEST has no TearDown, so TZ and the calendar are cleared here for the tests that
    // follow.
    qunsetenv("TZ");
    Report::resetCalendarForTesting();
}

// No file holds the cancelled dictation's "x.m4a": its row offers neither to play nor to
// recover it.
TEST(DemoStore, DemoKeepsNoAudio)
{
    Prefs::useDemoDefaults();
    const checks::DemoData data = checks::buildDemoData(
        QDateTime::currentDateTimeUtc(), checks::CommandLine({QStringLiteral("parlio")}), QString());
    ASSERT_NE(data.store, nullptr);
    EXPECT_TRUE(data.store->audioFiles().isEmpty());
    const auto dismissed = std::find_if(data.recent.cbegin(), data.recent.cend(),
        [](const Dictation &d) { return d.audio == QStringLiteral("x.m4a"); });
    ASSERT_NE(dismissed, data.recent.cend());
    DictationRowModel row;
    row.setStore(data.store.get());
    // The row finds the dictation by the text form of its id; found() confirms the lookup before
    // the flags are read.
    row.setDictationId(uuidText(dismissed->id));
    ASSERT_TRUE(row.found());
    EXPECT_TRUE(row.failed());
    EXPECT_FALSE(row.canPlay());
    EXPECT_FALSE(row.canRecover());
}

TEST(DemoStore, VraiesOpensCopiesAndLeavesTheNamedFolderAlone)
{
    const QString real = test_support::tempHome() + QStringLiteral("/vraies");
    const QString scratch = test_support::tempHome() + QStringLiteral("/scratch");
    // real plays the folder named after --vraies and scratch the support folder the run may write
    // in.
    ASSERT_TRUE(QDir().mkpath(real) && QDir().mkpath(scratch));
    Dictation d;
    d.date = QDateTime::currentDateTimeUtc().addSecs(-60);
    d.text = QStringLiteral("un deux trois");
    d.seconds = 2;
    QFile history(real + QStringLiteral("/history.json"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write(QJsonDocument(QJsonArray{d.toJson()}).toJson());
    history.close();
    // The history's bytes are read before the run and compared after it, showing the file was only
    // read.
    const QByteArray before = [&] {
        QFile f(history.fileName());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    Prefs::useDemoDefaults();
    Store::setSupportDir(scratch);
    const checks::DemoData data = checks::buildDemoData(QDateTime::currentDateTimeUtc(),
        checks::CommandLine({QStringLiteral("parlio"), QStringLiteral("--vraies"), real}), scratch);
    ASSERT_NE(data.store, nullptr);
    ASSERT_EQ(data.store->items().size(), 1);
    EXPECT_EQ(data.store->items().first().text, d.text);
    // Statistics rebuilt from the copied history alone.
    EXPECT_EQ(data.store->stats().all.words, 3);
    QFile again(history.fileName());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);
    // No statistics are written back into the named folder.
    EXPECT_FALSE(QFile::exists(real + QStringLiteral("/stats.json")));
}

} // namespace
