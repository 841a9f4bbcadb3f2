#include "hub/today_card_model.h"

#include "fakes/fake_clock.h"
#include "store/dictation.h"
#include "store/store.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

using hub::TodayCardModel;

namespace {

QDateTime noon()
{
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0));
}

Dictation dictation(int words, const QDateTime &date)
{
    Dictation d;
    d.date = date;
    d.text = QStringLiteral("mot ").repeated(words).trimmed();
    d.seconds = 2;
    return d;
}

// Digits only: the grouping character depends on the locale data.
QString digits(QString text)
{
    text.removeIf([](QChar c) { return !c.isDigit(); });
    return text;
}

struct GoalCase {
    const char *label;
    int words;
    bool reached;
    double progress;
};

class TodayGoal : public ::testing::TestWithParam<GoalCase> { };

TEST_P(TodayGoal, TodaysWordsAgainstTheGoal)
{
    const GoalCase &c = GetParam();
    const platform::FixedClock clock(noon());
    Store store(clock);
    // Yesterday's words never count toward today.
    store.add(dictation(700, noon().addDays(-1)));
    TodayCardModel model;
    model.setStore(&store);
    if (c.words > 0)
        store.add(dictation(c.words, noon().addSecs(-60)));

    EXPECT_EQ(model.words(), c.words);
    EXPECT_EQ(model.goalReached(), c.reached);
    EXPECT_NEAR(model.progress(), c.progress, 1e-9);
    EXPECT_EQ(digits(model.wordsText()), QString::number(c.words));
}

INSTANTIATE_TEST_SUITE_P(Words, TodayGoal,
    ::testing::Values(GoalCase{"None", 0, false, 0.0}, GoalCase{"JustShort", 999, false, 0.999},
        GoalCase{"Reached", 1000, true, 1.0}, GoalCase{"Beyond", 2500, true, 1.0}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(TodayCardTest, CountGroupsDigitsTheFrenchWay)
{
    const platform::FixedClock clock(noon());
    Store store(clock);
    store.add(dictation(2500, noon()));
    TodayCardModel model;
    model.setStore(&store);
    const QString text = model.wordsText();
    ASSERT_EQ(text.size(), 5);
    EXPECT_TRUE(text.at(1).isSpace() || text.at(1) == QChar(0x202F)) << text.toStdString();
}

TEST(TodayCardTest, CountStartsAgainAfterMidnightAtTheNextChange)
{
    fakes::ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(23, 59)));
    Store store(clock);
    store.add(dictation(300, clock.now()));
    TodayCardModel model;
    model.setStore(&store);
    EXPECT_EQ(model.words(), 300);

    clock.advance(120);
    store.add(dictation(40, clock.now()));
    EXPECT_EQ(model.words(), 40);
}

// The interface is French whatever the system's locale: the goal groups its thousands the
// French way under an English or C default too.
TEST(TodayCardTest, GoalLineIsWrittenTheFrenchWayWhateverTheLocale)
{
    const QLocale before;
    for (const QLocale &system : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c(),
             QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(system);
        EXPECT_EQ(TodayCardModel::goalText(), QStringLiteral("Ton objectif du jour : 1\u202F000 mots"))
            << system.name().toStdString();
    }
    QLocale::setDefault(before);
}

struct AccountCase {
    const char *label;
    bool connected;
    const char *address;
    const char *letter;
    const char *tooltip;
};

class AccountRow : public ::testing::TestWithParam<AccountCase> { };

TEST_P(AccountRow, AvatarAndTooltipFollowTheConnectedAddress)
{
    const AccountCase &c = GetParam();
    const QString email = TodayCardModel::shownEmail(c.connected, QString::fromUtf8(c.address));
    EXPECT_EQ(TodayCardModel::avatarLetter(email), QString::fromUtf8(c.letter));
    EXPECT_EQ(TodayCardModel::accountTooltip(email), QString::fromUtf8(c.tooltip));
}

INSTANTIATE_TEST_SUITE_P(States, AccountRow,
    ::testing::Values(AccountCase{"Connected", true, "ana@example.org", "A", "ana@example.org"},
        AccountCase{"ConnectedAccent", true, "élodie@example.org", "É", "élodie@example.org"},
        // Signed out or still checking: whatever address is known stays hidden.
        AccountCase{"NotConnected", false, "ana@example.org", "", "Mon compte"},
        AccountCase{"ConnectedWithoutAddress", true, "", "", "Mon compte"}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
