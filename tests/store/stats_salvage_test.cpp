// A damaged statistics file at start-up: it is set aside as it is, every day of it that reads
// whole is kept, and the history's records are counted once into what was kept.
#include "stats_test_support.h"

#include "store/stats_startup.h"

#include "support/printers.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace stats_test;

namespace {

// Days that read whole in every damaged file below.
const QDate first(2024, 3, 7);
const QDate second(2024, 3, 8);
const QDate third(2024, 3, 9);

struct Records {
    Dictation kate = dictation(at(2024, 3, 7, 9), 4, 2.5, QStringLiteral("Kate"), QStringLiteral("/k"));
    Dictation translated = [] {
        Dictation d = dictation(at(2024, 3, 8, 10), 6, 3.0, QStringLiteral("Mail"), QStringLiteral("/m"));
        d.translated = QStringLiteral("en");
        return d;
    }();
    Dictation note = [] {
        Dictation d = dictation(at(2024, 3, 8, 15), 2, 0.5, QString(), QString());
        d.note = true;
        return d;
    }();
    Dictation mail = dictation(at(2024, 3, 9, 11), 5, 4.0, QStringLiteral("Mail"), QStringLiteral("/m"));
    // Reached the history after the file was last written.
    Dictation later = dictation(at(2024, 3, 9, 12), 7, 2.0, QStringLiteral("Kate"), QStringLiteral("/k"));

    // The file as this program wrote it before the damage: three days, each with its hours
    // and applications, one with a translated count.
    Stats onFile() const { return Stats::fromItems({kate, translated, note, mail}); }
};

Tally sumOfDays(const Stats &stats)
{
    Tally sum;
    for (const DayStats &day : stats.days)
        sum += day.total;
    return sum;
}

qsizetype dayStart(const QByteArray &bytes, QDate day)
{
    const QByteArray key = '"' + day.toString(Qt::ISODate).toLatin1() + "\":";
    return bytes.indexOf(key);
}

QByteArray badByteInTheSecondDay(QByteArray bytes)
{
    const qsizetype count = bytes.indexOf("\"total\":{\"n\":", dayStart(bytes, second)) + 13;
    bytes[count] = 'x';
    return bytes;
}

QByteArray separatorBeforeTheSecondDayLost(QByteArray bytes)
{
    bytes[dayStart(bytes, second) - 1] = '#';
    return bytes;
}

// The following days would read as members of the first.
QByteArray firstDayLostItsEnd(QByteArray bytes)
{
    return bytes.remove(dayStart(bytes, second) - 2, 1);
}

QByteArray cutShortInTheThirdDay(QByteArray bytes)
{
    return bytes.left(dayStart(bytes, third) + 40);
}

QByteArray cutShortInsideLast(QByteArray bytes)
{
    return bytes.left(bytes.indexOf("\"last\":") + 10);
}

// A file that says it is of no version this program writes.
QByteArray versionBelowOne(QByteArray bytes)
{
    return bytes.replace("\"version\":1", "\"version\":0");
}

struct DamageCase {
    const char *name;
    QByteArray (*damage)(QByteArray);
    QList<QDate> kept;
    bool lastReads;
};

const DamageCase damageCases[] = {
    {"badByteInADay", badByteInTheSecondDay, {first, third}, true},
    {"separatorBetweenDaysLost", separatorBeforeTheSecondDayLost, {first, second, third}, true},
    {"dayLostItsEnd", firstDayLostItsEnd, {second, third}, true},
    {"cutShortAfterSomeDays", cutShortInTheThirdDay, {first, second}, false},
    {"cutShortInsideLast", cutShortInsideLast, {first, second, third}, false},
    {"versionBelowOne", versionBelowOne, {}, false},
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatsSalvage : public ::testing::Test {
protected:
    QString folder = test_support::tempHome();
    QString path = folder + QStringLiteral("/stats.json");
    QDateTime now = at(2024, 3, 9, 18);
    Records records;

    QString asideName() const
    {
        return folder + QStringLiteral("/stats-illisible-") + QString::number(now.toSecsSinceEpoch())
            + QStringLiteral(".json");
    }

    QByteArray writeDamaged(QByteArray (*damage)(QByteArray))
    {
        const QByteArray damaged = damage(records.onFile().toFileBytes());
        EXPECT_FALSE(Stats::fromFileBytes(damaged)) << "the damage must make the file unreadable";
        writeAll(path, damaged);
        return damaged;
    }
};

class StatsDamagedFile : public StatsSalvage, public ::testing::WithParamInterface<DamageCase> { };

TEST_P(StatsDamagedFile, EveryWholeDayIsKeptAndTheFileSetAsideAsItWas)
{
    const DamageCase &c = GetParam();
    const QByteArray damaged = writeDamaged(c.damage);
    const Stats whole = records.onFile();

    const StatsStartup s = loadStatsAtStartup(path, {}, false, now);
    EXPECT_TRUE(s.counted);
    EXPECT_TRUE(s.statsSaved);
    EXPECT_EQ(readAll(asideName()), damaged);
    EXPECT_EQ(s.stats.days.keys(), c.kept);
    for (const QDate day : c.kept)
        EXPECT_EQ(s.stats.days.value(day), whole.days.value(day)) << day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(s.stats.all, sumOfDays(s.stats));
    EXPECT_EQ(s.stats.last, c.lastReads ? whole.last : std::nullopt);
    EXPECT_EQ(Stats::load(path), s.stats) << "what is kept is written back whole";
}

INSTANTIATE_TEST_SUITE_P(Cases, StatsDamagedFile, ::testing::ValuesIn(damageCases));

// The days kept hold the history's records up to the file's last date; a lost day is counted
// again from what the history holds of it. Without a last date that reads, a kept day's
// records are all taken as held, so that none is counted twice.
class StatsSalvageCatchUp : public StatsSalvage, public ::testing::WithParamInterface<bool> { };

TEST_P(StatsSalvageCatchUp, HistoryRecordsAreCountedOnce)
{
    const bool lastReads = GetParam();
    writeDamaged(badByteInTheSecondDay);
    if (!lastReads)
        writeAll(path, cutShortInsideLast(readAll(path)));
    // The first day and the note of the second have left the history: only the file held them.
    const QList<Dictation> history{records.later, records.mail, records.translated};

    const StatsStartup s = loadStatsAtStartup(path, history, false, now);
    const Stats whole = records.onFile();
    EXPECT_EQ(s.stats.days.value(first), whole.days.value(first));
    EXPECT_EQ(s.stats.days.value(second), Stats::fromItems({records.translated}).days.value(second));
    Stats withLater = whole;
    if (lastReads)
        withLater.add(records.later);
    EXPECT_EQ(s.stats.days.value(third), withLater.days.value(third));
    EXPECT_EQ(s.stats.all, sumOfDays(s.stats));
    EXPECT_EQ(s.stats.last, records.later.date);
    EXPECT_EQ(Stats::load(path), s.stats);

    // The next start reads the file whole and counts nothing again.
    const QByteArray written = readAll(path);
    const StatsStartup again = loadStatsAtStartup(path, history, false, now);
    EXPECT_EQ(again.stats, s.stats);
    EXPECT_EQ(readAll(path), written);
}

INSTANTIATE_TEST_SUITE_P(LastReadsOrNot, StatsSalvageCatchUp, ::testing::Bool());

} // namespace
