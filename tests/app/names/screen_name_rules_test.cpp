// Which words of a screen are taken as names.
#include "app/names/screen_names.h"

#include <gtest/gtest.h>

namespace {

// `known` names are left out whatever their case. `expected` keeps the order names() returns.
struct Case {
    const char *what;
    QString text;
    QStringList known;
    QStringList expected;
};

TEST(ScreenNameRules, EdgeCases)
{
    // "too short or too long": "Al" and "M6" have two characters. The first long word has 26 + 5 =
    // 31 letters and is dropped, while the 30-letter one is kept. With "paul" known, Paul, PAUL
    // and paul all go, while Marie and MARIE remain two names.
    const QList<Case> cases{
        {"four-word line: the sentence's first word goes", QStringLiteral("Bonjour Marie, à demain."), {},
            {QStringLiteral("Marie")}},
        {"two-word line keeps both", QStringLiteral("Bonjour Marie"), {},
            {QStringLiteral("Bonjour"), QStringLiteral("Marie")}},
        {"a colon keeps the first word; days are never names", QStringLiteral("Marie: on se voit lundi ?"),
            {}, {QStringLiteral("Marie")}},
        {"a capitalised day is a stop word", QStringLiteral("Marie: on se voit Lundi ?"), {},
            {QStringLiteral("Marie")}},
        {"short acronyms anywhere, long ones never",
            QStringLiteral("Le rapport de la NASA et de la SNCF pour UNESCO"), {},
            {QStringLiteral("NASA"), QStringLiteral("SNCF")}},
        {"inner capitals and digits",
            QStringLiteral("il a un MacBook, un iPhone et écoute 2Pac chez McDonald"), {},
            {QStringLiteral("MacBook"), QStringLiteral("2Pac"), QStringLiteral("McDonald")}},
        {"only the ends are trimmed", QStringLiteral("avec Jean-Pierre, et «Marie» ici"), {},
            {QStringLiteral("Jean-Pierre"), QStringLiteral("Marie")}},
        {"too short or too long",
            QStringLiteral("Al M6 Abcdefghijklmnopqrstuvwxyzabcde Abcdefghijklmnopqrstuvwxyzabcd"), {},
            {QStringLiteral("Abcdefghijklmnopqrstuvwxyzabcd")}},
        {"known names in any case; case makes two names", QStringLiteral("Marie MARIE Paul\nPAUL paul"),
            {QStringLiteral("paul")}, {QStringLiteral("Marie"), QStringLiteral("MARIE")}},
        {"a full stop or a colon starts a sentence", QStringLiteral("on a vu hier. Demain on verra Luc"), {},
            {QStringLiteral("Luc")}},
        {"a full stop then a parenthesis does not", QStringLiteral("on a vu (hier.) Demain on verra Luc"), {},
            {QStringLiteral("Demain"), QStringLiteral("Luc")}},
        {"CR LF leaves an empty line between", QStringLiteral("Bonjour Marie\r\nSalut Paul"), {},
            {QStringLiteral("Bonjour"), QStringLiteral("Marie"), QStringLiteral("Salut"),
                QStringLiteral("Paul")}},
        {"the built-in default names are known", QStringLiteral("Parlio et Nimbo avec Lustrin"),
            {QStringLiteral("Nimbo"), QStringLiteral("Parlio"), QStringLiteral("Lustrin")}, {}},
        {"a first character must be a letter or a digit", QStringLiteral("-Marc «-Jean» Paul"), {},
            {QStringLiteral("Paul")}},
    };
    // Each case runs with its own known list, so no state is carried between cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScreenNames::names(c.text, c.known), c.expected);
    }
}

TEST(ScreenNameRules, MostFrequentFirstThenFirstSeenAndAtMostTwentyFive)
{
    // Chloe appears 5 times, Anne and Bruno twice each. The tie keeps first-seen order, so Anne
    // comes before Bruno.
    QString text = QStringLiteral("Anne Bruno\nBruno Anne\nChloe Chloe\nChloe Chloe\nChloe");
    EXPECT_EQ(ScreenNames::names(text, {}),
        (QStringList{QStringLiteral("Chloe"), QStringLiteral("Anne"), QStringLiteral("Bruno")}));

    QStringList lines;
    // Names NomA to NomZ appear once each, so all tie and first-seen order holds. The cut at 25
    // drops NomZ.
    for (int i = 0; i < 26; ++i)
        lines << QStringLiteral("Nom%1").arg(QChar(u'A' + i));
    const QStringList found = ScreenNames::names(lines.join(u'\n'), {});
    ASSERT_EQ(found.size(), 25);
    EXPECT_EQ(found.constFirst(), QStringLiteral("NomA"));
    EXPECT_EQ(found.constLast(), QStringLiteral("NomY"));
}

} // namespace
