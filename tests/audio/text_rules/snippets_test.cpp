// Snippets: the whole dictation matching a trigger, and triggers replaced inside a
// dictation at word boundaries, longest first.
#include "audio/text_rules.h"
#include "store/prefs.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

// This turns the UTF-8 literals into QStrings for Snippet::make, so accented triggers keep their
// characters.
Snippet snippet(const char *trigger, const char *text)
{
    return Snippet::make(QString::fromUtf8(trigger), QString::fromUtf8(text));
}

struct ApplyCase {
    const char *said;
    const char *written;
};

TEST(SnippetsTest, TriggersAreReplacedAtWordBoundaries)
{
    const QList<Snippet> snippets = {
        snippet("mail", "jean@exemple.fr"),
        snippet("mail pro", "jean.martin@societe.fr"),
        snippet("adresse", "12 rue des Lilas"),
        snippet("Signature", "Cordialement,\nJean"),
        snippet("   ", "jamais"),
        snippet("éte", "ÉTÉ"),
    };
    // In these cases the longer "mail pro" beats "mail". Case and accents are ignored: "ETE",
    // "été" and a decomposed e + U+0301 all match "éte". Matches happen only at word boundaries,
    // so "adresses", "étés" and "mailmail" stay, while "l'adresse" splits at the apostrophe. The
    // trigger of spaces never fires.
    const ApplyCase cases[] = {
        {"Envoie-le sur mon mail pro", "Envoie-le sur mon jean.martin@societe.fr"},
        {"Mon mail, puis mon MAIL PRO.", "Mon jean@exemple.fr, puis mon jean.martin@societe.fr."},
        {"Les adresses sont fausses", "Les adresses sont fausses"},
        {"Voici l'adresse exacte", "Voici l'12 rue des Lilas exacte"},
        {"Adresse", "12 rue des Lilas"},
        {"ajoute ma signature", "ajoute ma Cordialement,\nJean"},
        {"bon ETE à tous", "bon ÉTÉ à tous"},
        {"l'été", "l'ÉTÉ"},
        {"les étés", "les étés"},
        {"l'éte\u0301 aussi", "l'ÉTÉ aussi"},
        {"l'ete\u0301 aussi", "l'ÉTÉ aussi"},
        {"mailmail mail", "mailmail jean@exemple.fr"},
        {"rien", "rien"},
        {"", ""},
    };
    for (const ApplyCase &c : cases)
        EXPECT_EQ(TextRules::applySnippets(QString::fromUtf8(c.said), snippets), QString::fromUtf8(c.written))
            << c.said;
}

TEST(SnippetsTest, EqualLengthTriggersKeepTheUsersOrderAndReplacementsAreNotSearched)
{
    const QList<Snippet> snippets = {
        snippet("abc", "xyz"),
        snippet("bcd", "premier"),
        snippet("xyz", "jamais"),
    };
    // "abc" and "bcd" have the same length: the first one stored wins the overlap.
    EXPECT_EQ(TextRules::applySnippets(QStringLiteral("abc bcd"), snippets), QStringLiteral("xyz premier"));
    EXPECT_EQ(TextRules::applySnippets(QStringLiteral("abc"), snippets), QStringLiteral("xyz"));
}

TEST(SnippetsTest, WholeDictationMatchesTheFirstTriggerSayingTheSame)
{
    const QList<Snippet> snippets = {
        snippet("", "vide"),
        snippet("Mon adresse", "12 rue des Lilas"),
        snippet("mon   adresse !", "autre"),
        snippet("  ", "espaces"),
    };
    // Case and trailing punctuation are ignored. Both "Mon adresse" and "mon   adresse !"
    // normalise like the dictation, and the first in the list wins.
    EXPECT_EQ(TextRules::snippetMatch(QStringLiteral("Mon adresse."), snippets),
        QStringLiteral("12 rue des Lilas"));
    EXPECT_EQ(TextRules::snippetMatch(QStringLiteral("mon adresse postale"), snippets), std::nullopt);
    // A trigger of spaces normalises to nothing, like a dictation of punctuation.
    EXPECT_EQ(TextRules::snippetMatch(QStringLiteral("..."), snippets), QStringLiteral("espaces"));
}

TEST(SnippetsTest, StoredSnippetsAreRead)
{
    // The overloads without a list read the snippets stored here, with the same case-insensitive
    // matching, as "RDV" shows.
    Prefs::setSnippets({snippet("rdv", "rendez-vous")});
    EXPECT_EQ(
        TextRules::applySnippets(QStringLiteral("Un rdv demain")), QStringLiteral("Un rendez-vous demain"));
    EXPECT_EQ(TextRules::snippetMatch(QStringLiteral("RDV")), QStringLiteral("rendez-vous"));
}

} // namespace
