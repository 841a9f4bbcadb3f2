// What the home page shows, from a store with a fixed clock: the first start, today's
// figures and their agreement, the week link, the recent block, the layout thresholds.
#include "pages/home_figures.h"

#include "reports_test_support.h"

#include "store/defaults.h"
#include "store/prefs.h"
#include "store/snippet.h"

#include "support/printers.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

using reports_test::at;
using reports_test::dictation;
using reports_test::storeAt;
using reports_test::wednesday;

namespace {

using pages::HomeFigures;

// Collects the named field from each figure map, in order; a map without that key gives an empty
// string.
QStringList values(const QVariantList &figures, const char *name)
{
    QStringList out;
    for (const QVariant &f : figures)
        out.append(f.toMap().value(QString::fromLatin1(name)).toString());
    return out;
}

// With an empty store every figure is zero and each label stays singular, for example "0 min" with
// "gagnée" and "0 journée".
TEST(HomeFigures, FirstStart)
{
    // fn is stored but never fires here: the hints name only the key that does.
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")},
        HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}});
    auto store = storeAt(wednesday);
    HomeFigures home;
    home.setStore(store.get());
    // A first argument of 1 gives the full figure, with no scaling.
    EXPECT_EQ(HomeFigures::bigFigure(1, home.minutesSaved()), QStringLiteral("0 min"));
    EXPECT_EQ(home.workingDays(), QString::fromUtf8("0 journée"));
    EXPECT_EQ(home.pages(), QStringLiteral("0 page"));
    EXPECT_EQ(values(home.today(), "value"),
        (QStringList{QStringLiteral("0 min"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(values(home.today(), "label"),
        (QStringList{QString::fromUtf8("gagnée aujourd'hui"), QStringLiteral("mot aujourd'hui"),
            QString::fromUtf8("dictée"), QStringLiteral("traduction"), QStringLiteral("jour de suite"),
            QStringLiteral("mots/min, le clavier fait ~50")}));
    EXPECT_EQ(home.weekLink(), QString::fromUtf8("0 mots · le rapport"));
    EXPECT_EQ(home.weekColumns().size(), 7);
    EXPECT_TRUE(home.recentIds().isEmpty());
    EXPECT_EQ(
        home.recentEmpty(), QString::fromUtf8("Rien pour l'instant. Maintiens Ctrl droite, parle, relâche."));
    EXPECT_TRUE(home.topApps().isEmpty());
    // The stored "⌃ droite" label is shown as "Ctrl droite".
    EXPECT_EQ(home.hotkeyLabels(), QStringList{QStringLiteral("Ctrl droite")});
}

TEST(HomeFigures, TodayFiguresAgreeFromTwo)
{
    // Yesterday and today: a two-day streak. Today: 2 dictations, 160 words, 12 s →
    // 3.2 − 0.2 = 3 minutes.
    QList<Dictation> records{dictation(at(2025, 2, 4, 9), 1, 2), dictation(at(2025, 2, 5, 9), 100, 6),
        dictation(at(2025, 2, 5, 10), 60, 6)};
    // Marking the third record as translated makes the translation count 1.
    records[2].translated = QStringLiteral("en");
    auto store = storeAt(wednesday, records);
    HomeFigures home;
    home.setStore(store.get());
    // Speed uses both streak days: 161 words in 14 s is 161 / 14 × 60 = 690 words per minute.
    EXPECT_EQ(values(home.today(), "value"),
        (QStringList{QStringLiteral("3 min"), QStringLiteral("160"), QStringLiteral("2"), QStringLiteral("1"),
            QStringLiteral("2"), QStringLiteral("690")}));
    EXPECT_EQ(values(home.today(), "label"),
        (QStringList{QString::fromUtf8("gagnées aujourd'hui"), QStringLiteral("mots aujourd'hui"),
            QString::fromUtf8("dictées"), QStringLiteral("traduction"), QStringLiteral("jours de suite"),
            QStringLiteral("mots/min, le clavier fait ~50")}));
    // The week link counts yesterday too: 1 + 160 = 161 words.
    EXPECT_EQ(home.weekLink(), QString::fromUtf8("161 mots · le rapport"));
}

TEST(HomeFigures, OneMinuteIsSingularAndSlowSpeechSavesNothing)
{
    // 60 words in 12 s gives 1.2 − 0.2 = 1 minute, so the label is singular.
    auto store = storeAt(wednesday, {dictation(at(2025, 2, 5, 9), 60, 12)});
    HomeFigures home;
    home.setStore(store.get());
    EXPECT_EQ(home.today()[0].toMap().value(QStringLiteral("label")).toString(),
        QString::fromUtf8("gagnée aujourd'hui"));
    // 10 more words over 600 s gives 70 / 50 = 1.4 minutes against 612 s of speech; the negative
    // result shows as "0 min".
    store->add(dictation(at(2025, 2, 5, 10), 10, 600));
    EXPECT_EQ(home.today()[0].toMap().value(QStringLiteral("value")).toString(), QStringLiteral("0 min"));
}

TEST(HomeFigures, RecentListsTheThreeNewestOrSaysNothingSinceTwoHours)
{
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")},
        HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}});
    QList<Dictation> records;
    // Four dictations, at 10, 11, 12 and 13 h; the recent list must hold the three newest, newest
    // first.
    for (int h = 10; h <= 13; ++h)
        records.append(dictation(at(2025, 2, 5, h), 5));
    auto store = storeAt(wednesday, records);
    HomeFigures home;
    home.setStore(store.get());
    EXPECT_EQ(home.recentIds(),
        (QStringList{uuidText(records[3].id), uuidText(records[2].id), uuidText(records[1].id)}));

    QSignalSpy changed(&home, &HomeFigures::changed);
    Store::flush(); // the purge waits for the writes under way
    // After the purge at 18:00, no recent id remains and the empty text counts hours instead of
    // saying "pour l'instant".
    store->purge(at(2025, 2, 5, 18));
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(home.recentIds().isEmpty());
    EXPECT_EQ(
        home.recentEmpty(), QString::fromUtf8("Rien depuis 2 h. Maintiens Ctrl droite, parle, relâche."));
}

TEST(HomeFigures, FollowsTheKeysAndTheName)
{
    // The 19:00 clock is what makes the greeting "Bonsoir".
    auto store = storeAt(at(2025, 2, 5, 19));
    HomeFigures home;
    home.setStore(store.get());
    QSignalSpy changed(&home, &HomeFigures::changed);
    // Changing the hotkeys must emit changed, and "⌥ droite" is shown as "Alt droite".
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")}});
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(home.hotkeyLabels(), QStringList{QStringLiteral("Alt droite")});
    Prefs::d().setValue(QStringLiteral("displayName"), QStringLiteral("Léa"));
    EXPECT_EQ(home.greeting(), QString::fromUtf8("Bonsoir Léa"));
}

TEST(HomeFigures, LayoutThresholds)
{
    // Three columns from 1040 points, two from 720 to 1039, and one below 720; the header is wide
    // only above 760.
    EXPECT_EQ(HomeFigures::columns(1040), 3);
    EXPECT_EQ(HomeFigures::columns(1039), 2);
    EXPECT_EQ(HomeFigures::columns(720), 2);
    EXPECT_EQ(HomeFigures::columns(719), 1);
    EXPECT_EQ(HomeFigures::columns(900), 2);
    EXPECT_FALSE(HomeFigures::wideHeader(760));
    EXPECT_TRUE(HomeFigures::wideHeader(761));
}

TEST(HomeFigures, BigFigureCountsUpInWholeMinutes)
{
    // The first argument scales the minutes, rounded to whole minutes, and 60 or more shows as
    // hours and two-digit minutes: 0.5 × 125 = 62.5, which becomes 63 and shows as "1 h 03".
    EXPECT_EQ(HomeFigures::bigFigure(0, 125), QStringLiteral("0 min"));
    EXPECT_EQ(HomeFigures::bigFigure(0.5, 125), QStringLiteral("1 h 03")); // 62.5 → 63
    EXPECT_EQ(HomeFigures::bigFigure(1, 125), QStringLiteral("2 h 05"));
}

} // namespace
