// A text read back from any of Parlio's files that holds one byte that is not UTF-8 (a Latin-1
// "è" written by another program or a hand edit) loses that character alone: its record stays,
// with U+FFFD in the byte's place; the file, not as it was written, is set aside byte for byte
// and the records are written back whole, so the next launch reads them without setting aside
// anything more.
#include "meeting_test_support.h"

#include "meeting/meeting_json.h"
#include "meeting/meeting_store.h"
#include "platform/clock.h"
#include "store/defaults.h"
#include "store/stats.h"
#include "store/store.h"

#include "support/case_names.h"
#include "support/temp_home.h"

#include <QDir>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

using namespace meeting_test;

const QDateTime storedTextsNow(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());

const platform::Clock &storedTextsClock()
{
    static const platform::FixedClock clock(storedTextsNow);
    return clock;
}

// Three texts, each in a record of its own; only the second is damaged.
const QStringList storedTexts{
    QStringLiteral("première"), QStringLiteral("deuxième"), QStringLiteral("troisième")};

struct StoredTextCase {
    const char *name;
    // The file, as the program writes it, holding the three texts one per record.
    std::function<QString()> write;
    // The texts the program reads back from the file, in record order (the store is opened
    // and closed, its writes finished).
    std::function<QStringList()> read;
    // How a file set aside is named: "<stem>-illisible-…".
    QString stem;
};

void PrintTo(const StoredTextCase &c, std::ostream *os)
{
    *os << c.name;
}

QStringList asideEntries(const QString &folder, const QString &stem)
{
    return QDir(folder).entryList({stem + QStringLiteral("-illisible-*")}, QDir::Files);
}

Dictation storedTextDictation(const QString &text, int minutesAgo)
{
    Dictation d;
    d.date = storedTextsNow.addSecs(-60 * minutesAgo);
    d.text = d.raw = text;
    d.seconds = 2;
    d.appName = QStringLiteral("Mail");
    return d;
}

QString writeHistoryWithALatin1Byte()
{
    {
        Store store(storedTextsClock());
        for (int i = 0; i < storedTexts.size(); ++i)
            store.add(storedTextDictation(storedTexts[i], 30 - i));
    }
    Store::flush();
    return Store::supportDir() + QStringLiteral("/history.json");
}

QStringList readHistoryWithALatin1Byte()
{
    QStringList texts;
    {
        const Store store(storedTextsClock());
        for (const Dictation &d : store.items())
            texts.prepend(d.text); // newest first
    }
    Store::flush();
    return texts;
}

// One day per text, the text the day's one application's name.
QString writeStatsWithALatin1Byte()
{
    QList<Dictation> days;
    for (int i = 0; i < storedTexts.size(); ++i) {
        Dictation d = storedTextDictation(QStringLiteral("mot"), 0);
        d.date = storedTextsNow.addDays(i - 10);
        d.appName = storedTexts[i];
        d.appPath = QStringLiteral("/usr/share/applications/") + storedTexts[i] + QStringLiteral(".desktop");
        days.append(d);
    }
    const QString path = Store::supportDir() + QStringLiteral("/stats.json");
    writeFile(path, Stats::fromItems(days).toFileBytes());
    return path;
}

QStringList readStatsWithALatin1Byte()
{
    QStringList names;
    {
        const Store store(storedTextsClock());
        for (const DayStats &day : store.stats().days) {
            for (const AppTally &app : day.apps)
                names.append(app.name);
        }
    }
    Store::flush();
    return names;
}

QString writeMeetingsWithALatin1Byte()
{
    QList<Meeting> meetings;
    for (const QString &text : storedTexts) {
        Meeting meeting = sampleMeeting(text);
        meeting.id = QUuid::createUuid();
        meeting.lines[1].text = text;
        meetings.append(meeting);
    }
    const QString path = meetingsPath();
    writeFile(path, meeting_json::encodeFile(meetings));
    return path;
}

QStringList readMeetingsWithALatin1Byte()
{
    QStringList texts;
    {
        const MeetingStore store(storedTextsClock());
        for (const Meeting &meeting : store.items()) {
            EXPECT_EQ(meeting.lines[1].text, meeting.title);
            texts.append(meeting.title);
        }
    }
    MeetingStore::flush();
    return texts;
}

QString settingsFile()
{
    return test_support::tempHome() + QStringLiteral("/settings.json");
}

const QStringList storedTextKeys{
    QStringLiteral("displayName"), QStringLiteral("vocabulary"), QStringLiteral("translateKeyTarget")};

QString writeSettingsWithALatin1Byte()
{
    store::Defaults settings(settingsFile());
    for (int i = 0; i < storedTexts.size(); ++i)
        settings.setValue(storedTextKeys[i], storedTexts[i]);
    return settingsFile();
}

QStringList readSettingsWithALatin1Byte()
{
    const store::Defaults settings(settingsFile());
    QStringList texts;
    for (const QString &key : storedTextKeys)
        texts.append(settings.text(key).value_or(QStringLiteral("(absent)")));
    return texts;
}

const StoredTextCase storedTextCases[] = {
    {"historyRecords", writeHistoryWithALatin1Byte, readHistoryWithALatin1Byte, QStringLiteral("history")},
    {"meetings", writeMeetingsWithALatin1Byte, readMeetingsWithALatin1Byte, QStringLiteral("meetings")},
    {"statisticsApplicationNames", writeStatsWithALatin1Byte, readStatsWithALatin1Byte,
        QStringLiteral("stats")},
    {"settings", writeSettingsWithALatin1Byte, readSettingsWithALatin1Byte, QStringLiteral("settings")},
};

class StoredText : public ::testing::TestWithParam<StoredTextCase> { };

TEST_P(StoredText, ALatin1ByteCostsThatCharacterAloneAndTheFileIsSetAside)
{
    const StoredTextCase &c = GetParam();
    ASSERT_TRUE(QDir().mkpath(Store::supportDir()));
    const QString path = c.write();
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_EQ(c.read(), storedTexts) << "the file as written reads whole";
    ASSERT_TRUE(asideEntries(folder, c.stem).isEmpty());

    QByteArray damaged = readFile(path);
    ASSERT_TRUE(damaged.contains("deuxième"));
    damaged.replace("deuxième", "deuxi\xE8me"); // è in Latin-1: one byte no UTF-8 text holds
    writeFile(path, damaged);

    const QStringList expected{storedTexts[0], QStringLiteral("deuxi\uFFFDme"), storedTexts[2]};
    EXPECT_EQ(c.read(), expected);
    const QStringList aside = asideEntries(folder, c.stem);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(folder + u'/' + aside.first()), damaged);

    // Written back whole: the next launch reads the same and sets nothing more aside.
    EXPECT_TRUE(readFile(path).isValidUtf8());
    EXPECT_EQ(c.read(), expected);
    EXPECT_EQ(asideEntries(folder, c.stem), aside);
}

INSTANTIATE_TEST_SUITE_P(Files, StoredText, ::testing::ValuesIn(storedTextCases), test_support::byCaseName);

} // namespace
