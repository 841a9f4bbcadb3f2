// The statistics through the history store: damaged statistics that cannot be set aside,
// a time-zone change while the program runs, and the figures of the pages.
#include "stats_test_support.h"

#include "fakes/fake_clock.h"
#include "store/report_calendar.h"
#include "store/store.h"

#include "support/printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace stats_test;

namespace {

class StatsThroughStore : public ::testing::Test {
protected:
    fakes::ManualClock clock{at(2024, 3, 9, 18)};

    static QString path(const QString &name) { return Store::supportDir() + u'/' + name; }
    static QString statsPath() { return path(QStringLiteral("stats.json")); }
    QString asidePath() const
    {
        return path(QStringLiteral("stats-illisible-") + QString::number(clock.now().toSecsSinceEpoch())
            + QStringLiteral(".json"));
    }
};

TEST_F(StatsThroughStore, DamagedStatisticsThatCannotBeSetAsideAreNeverOverwritten)
{
    const QByteArray damaged("{\"days\":{\"2019-01-01\":");
    writeAll(statsPath(), damaged);
    QDir().mkpath(asidePath()); // the name it would move to is taken
    const Dictation a = dictation(at(2024, 3, 9, 17), 3);
    const Dictation b = dictation(at(2024, 3, 9, 17, 30), 2);
    {
        Store store(clock);
        EXPECT_FALSE(store.counted());
        EXPECT_FALSE(store.statsSaved());
        int shared = 0;
        QObject::connect(&store, &Store::daysChanged, [&shared](const QSet<QString> &) { ++shared; });
        store.add(a);
        store.add(b);
        QCoreApplication::processEvents();
        EXPECT_EQ(store.stats().all.count, 2) << "this run's dictations still show";
        EXPECT_EQ(shared, 0) << "nothing is uploaded from statistics that are not whole";
        EXPECT_EQ(readAll(statsPath()), damaged);
        clock.advance(3 * 3600);
        EXPECT_EQ(store.purge(clock.now()), 0) << "the history keeps what the statistics have not counted";
    }
    // Once the file can be set aside, the rebuild counts every record the history kept.
    QDir(asidePath()).removeRecursively();
    Store later(clock);
    EXPECT_TRUE(later.counted());
    EXPECT_EQ(readAll(asidePath()), damaged);
    EXPECT_EQ(later.stats(), Stats::fromItems({a, b}));
    EXPECT_EQ(Stats::load(statsPath()), later.stats());
}

TEST_F(StatsThroughStore, DaysKeepTheZoneOfTheRunAndARestartCountsNothingTwice)
{
    const Dictation lateEvening = dictation(at(2024, 3, 9, 23, 30), 3); // 22:30 UTC
    const Dictation nextMorning = dictation(at(2024, 3, 10, 0, 30), 4); // 23:30 UTC on the 9th
    QList<QSet<QString>> shared;
    Stats before;
    {
        Store store(clock);
        QObject::connect(
            &store, &Store::daysChanged, [&shared](const QSet<QString> &keys) { shared.append(keys); });
        store.add(lateEvening);
        changeSystemZone("America/New_York"); // the zone changes while the program runs
        store.add(nextMorning);
        QCoreApplication::processEvents();
        EXPECT_EQ(store.stats().days.keys(), (QList<QDate>{QDate(2024, 3, 9), QDate(2024, 3, 10)}));
        before = store.stats();
    }
    EXPECT_EQ(shared, (QList<QSet<QString>>{{QStringLiteral("2024-03-09")}, {QStringLiteral("2024-03-10")}}));

    // After a restart the new zone applies to new dictations; the days on file keep their
    // keys and nothing already counted is counted again.
    useZone("America/New_York");
    Store restarted(clock);
    EXPECT_EQ(restarted.stats().days.keys(), before.days.keys());
    EXPECT_EQ(restarted.stats().all, before.all);
    restarted.add(dictation(QDateTime(QDate(2024, 3, 10), QTime(1, 0), QTimeZone::utc()), 5));
    EXPECT_EQ(restarted.stats().days.value(QDate(2024, 3, 9)).total.words, 8) << "20:00 in New York";
}

TEST_F(StatsThroughStore, FiguresReadTheShownStatistics)
{
    Store store(clock);
    store.add(dictation(at(2024, 3, 9, 9), 100, 30, QStringLiteral("Kate"), QStringLiteral("/k")));
    store.add(dictation(at(2024, 3, 8, 9), 50, 30, QStringLiteral("Mail"), QStringLiteral("/m")));
    RemoteDay other;
    other.jour = QStringLiteral("2024-03-07");
    other.numbers = DayNumbers{400, 2, 0, {}};
    store.setOthers({other});

    EXPECT_EQ(store.streak(), 3);
    EXPECT_EQ(store.minutesSaved(), 10); // 550 / 50 − 60 / 60
    EXPECT_EQ(store.wordsPerMinute(), 150);
    EXPECT_EQ(store.lastSevenDays().last(), (history_figures::DayWords{at(2024, 3, 9, 0, 0, 0), 100}));
    EXPECT_EQ(store.lastSevenDays()[4].words, 400);
    EXPECT_EQ(store.topApps().size(), 2) << "other computers' numbers never appear under an application";
    Store::flush();
    EXPECT_EQ(Stats::load(statsPath())->all.words, 150);

    clock.set(at(2024, 3, 11, 0, 1)); // two days later, nothing dictated since yesterday's yesterday
    EXPECT_EQ(store.streak(), 0);
}

} // namespace
