// The comparison of a paste with the user's corrections: the edited region, words,
// substitutions, similarity and candidates.
#include "app/names/learner.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <gtest/gtest.h>

namespace {

// `known` stands for the user's vocabulary. `expected` lists the candidates in the order returned.
struct WordsCase {
    const char *what;
    QString pasted;
    QString edited;
    QStringList known;
    QStringList expected;
};

TEST(LearnerWords, CandidateCases)
{
    const QString eight = QStringLiteral("Rendez-vous demain avec Jean Dupond pour le projet");
    // "dupond" and "dupont" share 5 of 6 letters. Adding four words to eight is refused while
    // adding three to nine is allowed. Of five changed names only the first four are kept, and
    // "ou" is dropped for having two letters.
    const QList<WordsCase> cases{
        {"last letter fixed (similarity 5/6)", eight,
            QStringLiteral("Rendez-vous demain avec Jean Dupont pour le projet"), {},
            {QStringLiteral("Dupont")}},
        {"two words merged into one", QStringLiteral("on se voit chez Mac Donald demain matin"),
            QStringLiteral("on se voit chez MacDonald demain matin"), {}, {QStringLiteral("MacDonald")}},
        {"an unrelated word (similarity 1/7) is too far", QStringLiteral("on se voit avec Jean demain matin"),
            QStringLiteral("on se voit avec Rosalie demain matin"), {}, {}},
        {"a word split in two is not understood", QStringLiteral("on se voit chez MacDonald demain matin"),
            QStringLiteral("on se voit chez Mac Donald demain matin"), {}, {}},
        {"a capitalisation fix", QStringLiteral("on appelle dupont demain"),
            QStringLiteral("on appelle Dupont demain"), {}, {QStringLiteral("Dupont")}},
        {"already known, in any case", eight,
            QStringLiteral("Rendez-vous demain avec Jean Dupont pour le projet"), {QStringLiteral("DUPONT")},
            {}},
        {"two-letter words never", QStringLiteral("il va au marché"), QStringLiteral("il va ou marché"), {},
            {}},
        {"at most four", QStringLiteral("Anna et Berta et Carla et Doris et Emmar"),
            QStringLiteral("Annie et Berto et Carlo et Dorys et Emmas"), {},
            {QStringLiteral("Annie"), QStringLiteral("Berto"), QStringLiteral("Carlo"),
                QStringLiteral("Dorys")}},
        {"eight words against twelve: too many changes", eight,
            QStringLiteral("Rendez-vous demain avec Jean Dupont pour le projet a b c d"), {}, {}},
        {"nine words against twelve may", eight + QStringLiteral(" final"),
            QStringLiteral("Rendez-vous demain avec Jean Dupont pour le projet final x y z"), {},
            {QStringLiteral("Dupont")}},
        {"an inserted word alone gives nothing", QStringLiteral("on voit Jean demain"),
            QStringLiteral("on voit Jean Dupont demain"), {}, {}},
        {"nothing pasted", QString(), QStringLiteral("Dupont"), {}, {}},
    };
    // Each case runs alone: candidates() gets the known words as an argument, not from the
    // preferences.
    for (const WordsCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Learner::candidates(c.pasted, c.edited, c.known), c.expected);
    }
}

TEST(LearnerWords, Pieces)
{
    // Straight and curly apostrophes and hyphens stay inside a word. The dash, comma, spaces and
    // "!" split words, and digits form a word.
    EXPECT_EQ(Learner::words(QStringLiteral("l'été — c’est Jean-Pierre, 42 fois!")),
        (QStringList{QStringLiteral("l'été"), QStringLiteral("c’est"), QStringLiteral("Jean-Pierre"),
            QStringLiteral("42"), QStringLiteral("fois")}));
    EXPECT_DOUBLE_EQ(Learner::similarity(QStringLiteral("dupond"), QStringLiteral("dupont")), 5.0 / 6.0);
    // One shared letter divided by the longer length, 7.
    EXPECT_DOUBLE_EQ(Learner::similarity(QStringLiteral("jean"), QStringLiteral("rosalie")), 1.0 / 7.0);
    // An empty word gives 0 rather than dividing by zero.
    EXPECT_DOUBLE_EQ(Learner::similarity(QString(), QStringLiteral("a")), 0.0);
    // Characters are what the user sees: a decomposed é counts once.
    EXPECT_DOUBLE_EQ(Learner::similarity(QStringLiteral("rene\u0301"), QStringLiteral("rent")), 0.75);

    // What lies between the text kept before and after the paste.
    EXPECT_EQ(Learner::region(QStringLiteral("Salut. Texte collé ! Fin"), QStringLiteral("Salut. "),
                  QStringLiteral(" Fin")),
        QStringLiteral("Texte collé !"));
    // The kept start "ab" and end "b" would overlap in "ab", so there is no region.
    EXPECT_EQ(Learner::region(QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("b")), std::nullopt);
    // The text does not begin with the kept start, so there is no region.
    EXPECT_EQ(
        Learner::region(QStringLiteral("Xavant texte"), QStringLiteral("avant "), QString()), std::nullopt);
    // A start that fills the whole text leaves an empty region, which differs from no region.
    EXPECT_EQ(Learner::region(QStringLiteral("avant "), QStringLiteral("avant "), QString()), QString());
}

TEST(LearnerWords, VocabularyListAndPrompt)
{
    // With the setting unset, the three default words are returned.
    EXPECT_EQ(Learner::vocabulary(),
        (QStringList{QStringLiteral("Nimbo"), QStringLiteral("Parlio"), QStringLiteral("Lustrin")}));
    // Entries are trimmed of spaces and tabs, and empty ones are dropped.
    Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral(" Zoé ,, Dupont\t, "));
    EXPECT_EQ(Learner::vocabulary(), (QStringList{QStringLiteral("Zoé"), QStringLiteral("Dupont")}));
    // The prompt's length is pinned, so any edit to the prompt must also update 464 here.
    EXPECT_EQ(Learner::classifyPrompt().size(), 464);
    EXPECT_FALSE(Learner::classifyPrompt().endsWith(u'\n'));
}

} // namespace
