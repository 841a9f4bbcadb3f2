// A statistics file damaged at any one byte: the days the damage did not touch are all kept,
// none is made up, and the damaged file is set aside as it was.
#include "one_byte_damage.h"
#include "stats_test_support.h"

#include "store/stats.h"
#include "store/stats_startup.h"

#include "support/log_lines.h"
#include "support/printers.h"
#include "support/temp_home.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace stats_test;

namespace {

// Days as the statistics writer writes them: several hours and applications, a note, a
// translated count, names holding quotes and braces.
Stats counted()
{
    QList<Dictation> records;
    const QString names[] = {QStringLiteral("Kate"), QStringLiteral("Mail \"pro\" {x}"), QString()};
    for (int day = 0; day < 6; ++day) {
        for (int i = 0; i < 3 + day % 2; ++i) {
            const QString &name = names[(day + i) % 3];
            Dictation d = dictation(at(2010, 1, 4 + day * 3, 8 + i * 5, i), 3 + i, 1.5 * (i + 1), name,
                name.isEmpty() ? QString() : QStringLiteral("/usr/bin/") + name.left(4));
            if (name.isEmpty())
                d.note = true;
            if (i == 1 && day % 2 == 0)
                d.translated = QStringLiteral("en");
            records.append(d);
        }
    }
    return Stats::fromItems(records);
}

TEST(StatsOneByteDamage, KeepsEveryDayTheDamageDidNotTouchAndSetsTheFileAside)
{
    const Stats original = counted();
    bool ok = false;
    const QByteArray written = original.toFileBytes(&ok);
    ASSERT_TRUE(ok);
    const QList<one_byte_damage::Span> spans
        = one_byte_damage::membersOf(written, written.indexOf("{\"days\":{") + qstrlen("{\"days\":"));
    ASSERT_EQ(spans.size(), original.days.size());
    const QList<QDate> keys = one_byte_damage::keysOf(spans, [](const one_byte_damage::Span &span) {
        return QDate::fromString(QString::fromUtf8(span.key), Qt::ISODate);
    });

    const QString path = test_support::tempHome() + QStringLiteral("/stats.json");
    const QDateTime now = at(2010, 2, 1, 12);
    const QString aside = test_support::tempHome() + QStringLiteral("/stats-illisible-")
        + QString::number(now.toSecsSinceEpoch()) + QStringLiteral(".json");
    const QList<one_byte_damage::Damage> damages = one_byte_damage::everyDamage(written);
    const test_support::LogLines log("parlio.store"); // one line per file set aside
    int loaded = 0;
    for (qsizetype i = 0; i < damages.size(); ++i) {
        const one_byte_damage::Damage &damage = damages[i];
        const std::optional<Stats> whole = Stats::fromFileBytes(damage.bytes);
        const Stats kept = whole ? *whole : Stats::salvageFileBytes(damage.bytes);
        one_byte_damage::expectOnlyWhatTheDamageTouched(original.days, spans, keys, kept.days, damage);

        // Through the start-up, for a spread of the damaged files: the one that does not read
        // is set aside byte for byte and what was kept is written in its place.
        if (i % 557 != 0 || whole)
            continue;
        ++loaded;
        SCOPED_TRACE(damage.what());
        QFile::remove(aside);
        writeAll(path, damage.bytes);
        const StatsStartup s = loadStatsAtStartup(path, {}, false, now);
        EXPECT_EQ(readAll(aside), damage.bytes);
        EXPECT_EQ(s.stats.days, kept.days);
        EXPECT_EQ(Stats::load(path), s.stats);
    }
    EXPECT_GT(loaded, 40);
}

} // namespace
