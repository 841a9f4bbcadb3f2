// What the report page shows, from a store with a fixed clock: titles, the empty state with
// the dictation keys, the headline's agreement, the totals, the chart's columns and hover,
// and new numbers arriving while the page is open.
#include "pages/report_figures.h"

#include "reports_test_support.h"
#include "store/prefs.h"

#include "fakes/fake_clock.h"
#include "fakes/manual_timeline.h"
#include "support/printers.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

using hub::ReportPeriod;
using reports_test::at;
using reports_test::dictation;
using reports_test::storeAt;
using reports_test::wednesday;

namespace {

using pages::ReportFigures;

// Reads one named entry of a map-shaped row as text. A missing entry yields an empty string rather
// than failing.
QString field(const QVariant &row, const char *name)
{
    return row.toMap().value(QString::fromLatin1(name)).toString();
}

// A period of −1 falls back to the week. The subtitle spans the Monday-to-Sunday week that holds
// the store's clock. `periodOf` maps a key back to the period's number.
TEST(ReportFigures, NoReportNamedShowsTheWeek)
{
    auto store = storeAt(wednesday);
    ReportFigures figures;
    figures.setStore(store.get());
    figures.setPeriod(-1); // the navigation's "no report"
    EXPECT_EQ(figures.periodKey(), QStringLiteral("week"));
    EXPECT_EQ(figures.title(), QStringLiteral("Cette semaine"));
    EXPECT_EQ(figures.subtitle(), QString::fromUtf8("Du 3 au 9 février 2025"));
    figures.setPeriod(int(ReportPeriod::Year));
    EXPECT_EQ(figures.periodKey(), QStringLiteral("year"));
    EXPECT_EQ(figures.periodOf(QStringLiteral("month")), int(ReportPeriod::Month));
}

// The only dictation is on 20 January, two weeks before the store's week, so weeks 0 and −1 are
// empty. For the current period the hint tells how to dictate using the configured keys. For a
// past period it suggests choosing another one. Going back stops at offset −2, the week holding
// that day. Forward is possible once the report is in the past.
TEST(ReportFigures, EmptyStatesNameTheKeysOrAskForAnotherPeriod)
{
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")},
        HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}});
    auto store = storeAt(wednesday, {dictation(at(2025, 1, 20, 10), 30)});
    ReportFigures figures;
    figures.setStore(store.get());
    EXPECT_TRUE(figures.empty());
    EXPECT_EQ(figures.emptyTitle(), QStringLiteral("Pas encore de dictée cette semaine"));
    EXPECT_EQ(figures.emptyHint(),
        QString::fromUtf8("Maintiens Ctrl droite, parle, relâche. Nimbo compte le temps gagné pour toi."));
    EXPECT_TRUE(figures.canGoBack());
    EXPECT_FALSE(figures.canGoForward());

    figures.setOffset(-1);
    EXPECT_EQ(figures.title(), QString::fromUtf8("La semaine dernière"));
    EXPECT_EQ(figures.emptyTitle(), QString::fromUtf8("Aucune dictée cette semaine-là"));
    EXPECT_EQ(figures.emptyHint(), QString::fromUtf8("Choisis une autre période pour voir ton temps gagné."));
    EXPECT_TRUE(figures.canGoForward());

    figures.setOffset(-2); // the week that holds the only day of the statistics
    EXPECT_FALSE(figures.empty());
    EXPECT_FALSE(figures.canGoBack());

    figures.setPeriod(int(ReportPeriod::Day));
    figures.setOffset(0);
    EXPECT_EQ(figures.emptyTitle(), QStringLiteral("Pas encore de dictée aujourd'hui"));
    figures.setPeriod(int(ReportPeriod::Month));
    figures.setOffset(-3);
    EXPECT_EQ(figures.emptyTitle(), QString::fromUtf8("Aucune dictée ce mois-là"));
    figures.setPeriod(int(ReportPeriod::Year));
    EXPECT_EQ(figures.emptyTitle(), QString::fromUtf8("Aucune dictée cette année-là"));
}

// The first argument scales the saved figure: 0 shows "0 s" and 0.5 of one minute shows "30 s".
// The second dictation adds 600 ÷ 50 − 12 ÷ 60 = 11.8 minutes, so the total is 12.8, shown as "13
// min". The tail then switches to the plural.
TEST(ReportFigures, HeadlineAgreesWithTheFigure)
{
    // 60 words in 12 s: 1.2 − 0.2 = 1 minute saved.
    auto store = storeAt(wednesday, {dictation(at(2025, 2, 5, 9), 60, 12)});
    ReportFigures figures;
    figures.setStore(store.get());
    EXPECT_EQ(figures.headline(1, figures.saved()), QStringLiteral("1 min"));
    EXPECT_EQ(figures.headline(0, figures.saved()), QStringLiteral("0 s"));
    EXPECT_EQ(figures.headline(0.5, figures.saved()), QStringLiteral("30 s"));
    EXPECT_EQ(figures.headlineTail(), QString::fromUtf8("gagnée cette semaine"));
    store->add(dictation(at(2025, 2, 5, 10), 600, 12));
    EXPECT_EQ(figures.headline(1, figures.saved()), QStringLiteral("13 min"));
    EXPECT_EQ(figures.headlineTail(), QString::fromUtf8("gagnées cette semaine"));
    figures.setPeriod(int(ReportPeriod::Day));
    EXPECT_EQ(figures.headlineTail(), QString::fromUtf8("gagnées aujourd'hui"));
}

// Words total 1200 + 100 + 34 = 1334 over 3 dictations. Speaking time is 60 + 0.5 + 30 = 90.5 s,
// rounded to 2 min. Speed counts only timed dictations: 1234 words over 1.5 min.
TEST(ReportFigures, TotalsAndTheSpeedOfTimedDictations)
{
    auto store = storeAt(wednesday,
        {dictation(at(2025, 2, 4, 9), 1200, 60), dictation(at(2025, 2, 4, 10), 100, 0.5),
            dictation(at(2025, 2, 5, 9), 34, 30)});
    ReportFigures figures;
    figures.setStore(store.get());
    const QVariantList rows = figures.totals();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(field(rows[0], "label"), QString::fromUtf8("Mots dictés"));
    EXPECT_EQ(field(rows[0], "value"), QStringLiteral("1\u202F334"));
    EXPECT_EQ(field(rows[1], "value"), QStringLiteral("3"));
    EXPECT_EQ(field(rows[2], "label"), QStringLiteral("Temps de parole"));
    EXPECT_EQ(field(rows[2], "value"), QStringLiteral("2 min")); // 90.5 s, 1.508 min
    // Timed: 1234 words in 90 s (the half-second dictation is left out) → 822.66….
    EXPECT_EQ(field(rows[3], "value"), QStringLiteral("822 mots/min"));

    // A tally whose only speaking time is half a second is treated like the half-second dictation
    // above, so its speed is 0.
    EXPECT_EQ(ReportFigures::speed(Tally{10, 1, 0.5, 0, 0}), 0);
}

// Monday is the only nonzero column, so it reaches the full chart height. Entering a future column
// is ignored. Leaving column 1 after entering 0 does not clear the hover, because the hover is no
// longer on 1.
TEST(ReportFigures, ColumnsOfAWeekAndTheHover)
{
    auto store = storeAt(wednesday, {dictation(at(2025, 2, 3, 9), 500, 60)});
    ReportFigures figures;
    figures.setStore(store.get());
    const QVariantList bars = figures.bars();
    ASSERT_EQ(bars.size(), 7);
    EXPECT_EQ(field(bars[0], "shape"), QStringLiteral("bar"));
    EXPECT_EQ(bars[0].toMap().value(QStringLiteral("height")).toDouble(), ReportFigures::chartHeight);
    EXPECT_EQ(field(bars[1], "shape"), QStringLiteral("line"));
    EXPECT_EQ(field(bars[3], "shape"), QStringLiteral("none"));
    EXPECT_EQ(field(bars[2], "axis"), QStringLiteral("Auj."));
    EXPECT_TRUE(bars[2].toMap().value(QStringLiteral("current")).toBool());
    EXPECT_EQ(figures.spacing(), 18);
    EXPECT_EQ(figures.maxColumnWidth(), 56);

    EXPECT_EQ(figures.caption(), QString::fromUtf8("Temps gagné jour par jour"));
    EXPECT_TRUE(figures.highlighted(2, -1));
    figures.enter(3); // tomorrow: nothing to point at
    EXPECT_EQ(figures.hovered(), -1);
    figures.enter(1);
    EXPECT_EQ(figures.hovered(), 1);
    EXPECT_FALSE(figures.highlighted(2, figures.hovered()));
    EXPECT_TRUE(figures.highlighted(1, figures.hovered()));
    EXPECT_EQ(figures.caption(), QString::fromUtf8("Mardi 4 février · aucune dictée"));
    figures.enter(0);
    figures.leave(1); // the pointer left an earlier column: the hover stays on 0
    EXPECT_EQ(figures.hovered(), 0);
    EXPECT_EQ(figures.caption(), QString::fromUtf8("Lundi 3 février · 9 min gagnées · 500 mots"));

    // New numbers keep the hover; another offset drops it.
    store->add(dictation(at(2025, 2, 3, 10), 50, 6));
    EXPECT_EQ(figures.hovered(), 0);
    // After 50 more words spoken in 6 s, Monday holds 550 words and 66 s: 11 − 1.1 = 9.9, shown as
    // 10 min.
    EXPECT_EQ(figures.caption(), QString::fromUtf8("Lundi 3 février · 10 min gagnées · 550 mots"));
    figures.setOffset(-1);
    EXPECT_EQ(figures.hovered(), -1);
}

// The installed timeline is process-wide, so the test removes it at the end before other tests
// run. Moving the clock past midnight alone does not change anything. Advancing the timeline is
// what makes the figures rebuild, so the day's subtitle and the week's current column follow
// without any store change.
TEST(ReportFigures, APageLeftOpenPastMidnightMovesToTheNewDay)
{
    auto timeline = std::make_unique<fakes::ManualTimeline>();
    fakes::ManualTimeline *time = timeline.get();
    platform::Timeline::install(std::move(timeline));
    // Tuesday 4 February 2025, 23:50; nothing is added to the store afterwards.
    fakes::ManualClock clock(at(2025, 2, 4, 23, 50));
    Store store(clock);
    ReportFigures figures;
    figures.setStore(&store);
    figures.setPeriod(int(ReportPeriod::Day));
    const QString tuesday = figures.subtitle();
    ReportFigures week;
    week.setStore(&store);
    const auto currentColumn = [&week] {
        const QVariantList bars = week.bars();
        for (qsizetype i = 0; i < bars.size(); ++i) {
            if (bars[i].toMap().value(QStringLiteral("current")).toBool())
                return i;
        }
        return qsizetype(-1);
    };
    EXPECT_EQ(currentColumn(), 1);

    clock.set(at(2025, 2, 5, 0, 1));
    time->advance(11 * 60 * 1000);
    EXPECT_NE(figures.subtitle(), tuesday);
    EXPECT_TRUE(figures.subtitle().contains(QStringLiteral("5 février"))) << figures.subtitle().toStdString();
    // Tuesday was column 1. After midnight, Wednesday 5 February is column 2.
    EXPECT_EQ(currentColumn(), 2);
    platform::Timeline::install(nullptr);
}

// Each store addition emits `reportChanged` at least once. `countKey` joins the period key and the
// offset, so it differs for each period shown.
TEST(ReportFigures, FollowsTheStore)
{
    auto store = storeAt(wednesday);
    ReportFigures figures;
    figures.setStore(store.get());
    QSignalSpy changed(&figures, &ReportFigures::reportChanged);
    store->add(dictation(at(2025, 2, 5, 9), 60, 12));
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(figures.empty());
    EXPECT_EQ(figures.countKey(), QStringLiteral("week0"));
    figures.setOffset(-4);
    EXPECT_EQ(figures.countKey(), QStringLiteral("week-4"));
}

} // namespace
