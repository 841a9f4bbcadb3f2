// The Enter command, the loose normalisation, the numbers rule, the list tidying and the
// removal of repeated source paragraphs, each on the cases that decide it.
#include "audio/text_rules.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One utterance, the text expected once the command is cut off, and whether a key press is
// expected. Every row with press false expects the utterance back unchanged.
struct EnterCase {
    const char *said;
    const char *text;
    bool press;
};

// The command counts only at the very end of the dictation: "appuie sur entrée quand tu veux"
// stays as spoken. The punctuation and separator before it go too, so "Merci. Press Enter" leaves
// "Merci", and a line break works as a separator. A command glued to the previous word
// ("déjàappuie") is not found.
TEST(TextRulesTest, EnterCommandEndsTheDictation)
{
    const EnterCase cases[] = {
        {"Je t'envoie ça demain, appuie sur Entrée.", "Je t'envoie ça demain", true},
        {"press enter", "", true},
        {"Merci. Press Enter", "Merci", true},
        {"Appuie sur la touche entrée", "", true},
        {"ok appuyez sur entrée", "ok appuyez sur entrée", false},
        {"ok appuiez sur entree !", "ok", true},
        {"Bonjour appuyer sur ENTRÉE", "Bonjour", true},
        {"Envoie-le\npress the enter key", "Envoie-le", true},
        {"appuie sur entrée quand tu veux", "appuie sur entrée quand tu veux", false},
        {"La touche entrée est cassée", "La touche entrée est cassée", false},
        {"  rien à voir  ", "  rien à voir  ", false},
        {"déjàappuie sur entrée", "déjàappuie sur entrée", false},
    };
    for (const EnterCase &c : cases) {
        const auto result = TextRules::strippingEnterCommand(QString::fromUtf8(c.said));
        // Each expectation streams the utterance, so a failing row names itself.
        EXPECT_EQ(result.text, QString::fromUtf8(c.text)) << c.said;
        EXPECT_EQ(result.press, c.press) << c.said;
    }
}

// The accent here is a separate combining code point after a plain "e", so the match must not
// depend on the composed "é".
TEST(TextRulesTest, EnterCommandInDecomposedFormIsFound)
{
    // "Entrée" typed with a combining acute accent, as some applications hand it back.
    const QString said = QStringLiteral("Merci, appuie sur Entre\u0301e");
    EXPECT_EQ(
        TextRules::strippingEnterCommand(said), (TextRules::EnterCommand{QStringLiteral("Merci"), true}));
}

// normalize lower-cases, strips accents, turns punctuation, apostrophes and runs of white space
// into single spaces, and trims. "Œ" lower-cases to "œ" without being split, and digits and
// ordinals such as "1er" stay.
TEST(TextRulesTest, NormalizeKeepsLowerCaseWordsWithoutAccents)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Ça, c'est l'Été À Noël !", "ca c est l ete a noel"},
        {"l'été", "l ete"},
        {"  ...!?  ", ""},
        {"", ""},
        {"Réponds-lui   vite\tstp", "reponds lui vite stp"},
        {"Le 1er mai 2026", "le 1er mai 2026"},
        {"Œuvre naïve", "œuvre naive"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TextRules::normalize(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
    // Composed and decomposed forms normalise alike.
    EXPECT_EQ(TextRules::normalize(QStringLiteral("e\u0301te\u0301")), QStringLiteral("ete"));
}

// Digit groups of three after a plain, no-break (U+00A0) or narrow no-break (U+202F) space, a dot
// or a comma join the number before them: "1 200" gives "1200". "12.50" and "3,5" stay two numbers
// because two or one digits follow, and "1 2345" stays two because four follow. A list marker such
// as "1." or "  3." at the start of a line is not read as a number.
TEST(TextRulesTest, NumbersAreReadWithoutListNumbering)
{
    const std::pair<const char *, std::vector<const char *>> cases[] = {
        {"1. Payer 1 200 euros\n2. Diviser par 3,5", {"1200", "3", "5"}},
        {"12.500 visiteurs et 3,000,000 de vues", {"12500", "3000000"}},
        {"1\u00A0000 et 2\u202F500", {"1000", "2500"}},
        {"12.50 euros", {"12", "50"}},
        {"1 2345", {"1", "2345"}},
        {"pas de chiffre", {}},
        {"  3. point trois", {}},
    };
    for (const auto &[text, expected] : cases) {
        // The expected C strings become a QStringList, so the comparison checks both the numbers
        // and their order.
        QStringList want;
        for (const char *number : expected)
            want.append(QString::fromUtf8(number));
        EXPECT_EQ(TextRules::numbers(QString::fromUtf8(text)), want) << text;
    }
}

// The first text may hold only numbers the second one has. A number that is only in the second
// passes, as does a list marker in the first. Grouping does not matter ("1 200" against "1200"),
// but a changed value fails ("1 300" against "1200").
TEST(TextRulesTest, NumbersKeptForbidsOnlyInventedNumbers)
{
    EXPECT_FALSE(TextRules::numbersKept(
        QStringLiteral("Rendez-vous à 3 heures"), QStringLiteral("rendez-vous à trois heures")));
    EXPECT_TRUE(TextRules::numbersKept(
        QStringLiteral("Rendez-vous demain"), QStringLiteral("rendez-vous demain à 3 heures")));
    EXPECT_TRUE(TextRules::numbersKept(
        QStringLiteral("Il y a 1 200 inscrits"), QStringLiteral("il y a 1200 inscrits")));
    EXPECT_FALSE(TextRules::numbersKept(
        QStringLiteral("Il y a 1 300 inscrits"), QStringLiteral("il y a 1200 inscrits")));
    EXPECT_TRUE(
        TextRules::numbersKept(QStringLiteral("1. Acheter du pain"), QStringLiteral("acheter du pain")));
}

// Trailing white space goes from every line. A single "N. " item loses its marker, even with two
// digits ("12. Seul"), while two or more items keep theirs. "1." in the middle of a line is not a
// marker.
TEST(TextRulesTest, TidyListsUnnumbersOnlyALoneItem)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Courses :  \n1. Acheter du pain  ", "Courses :\nAcheter du pain"},
        {"1. Pain \n2. Lait\t", "1. Pain\n2. Lait"},
        {"Rien à numéroter   \nFin", "Rien à numéroter\nFin"},
        {"Voir 1. plus bas", "Voir 1. plus bas"},
        {"12. Seul", "Seul"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TextRules::tidyLists(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

// The answer's first paragraph repeats the source and is dropped. The paragraph that remains comes
// back without the spaces around it.
TEST(TextRulesTest, DropSourceParagraphsKeepsTheTranslation)
{
    const QString raw = QStringLiteral("Bonjour à tous, la réunion est déplacée à jeudi.");
    const QString answer = QStringLiteral("Bonjour à tous, la réunion est déplacée à jeudi.\n  Hello "
                                          "everyone, the meeting is moved to Thursday.  ");
    EXPECT_EQ(TextRules::dropSourceParagraphs(answer, raw),
        QStringLiteral("Hello everyone, the meeting is moved to Thursday."));

    // One paragraph, nothing dropped, or everything dropped: the answer as it came.
    const QString single = QStringLiteral("Hello everyone.");
    EXPECT_EQ(TextRules::dropSourceParagraphs(single, raw), single);
    const QString bothEnglish = QStringLiteral("Hello everyone.\n\nThe meeting is moved.");
    EXPECT_EQ(TextRules::dropSourceParagraphs(bothEnglish, raw), bothEnglish);
    // Each line is only part of the raw sentence, so a paragraph counts as a repeat of the source
    // without equalling the whole of it.
    const QString bothSource = QStringLiteral("Bonjour à tous.\nLa réunion est déplacée.");
    EXPECT_EQ(TextRules::dropSourceParagraphs(bothSource, raw), bothSource);

    // A one-word paragraph stays even when the source has that word.
    EXPECT_EQ(TextRules::dropSourceParagraphs(
                  QStringLiteral("Bonjour\nBonjour à tous la réunion\nSee you Thursday"), raw),
        QStringLiteral("Bonjour\n\nSee you Thursday"));
}

} // namespace
