// Whether a dictation is a command on the copied or selected text: every acceptance and
// veto path, on the sentences that decide them.
#include "app/commands/transformer.h"
#include "audio/text_rules.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Pads the opening with " mot" until the normalized word count reaches count. "Réponds-lui que"
// counts three, so words(…, 60) appends 57 words. An opening already at or above count is returned
// unchanged.
QString words(const char *opening, int count)
{
    QString text = QString::fromUtf8(opening);
    // Words as the detection counts them: "Réponds-lui" is two.
    qsizetype have = TextRules::normalize(text).split(u' ', Qt::SkipEmptyParts).size();
    for (; have < count; ++have)
        text += QStringLiteral(" mot");
    return text;
}

struct Case {
    QString said;
    bool onCopied;
    bool command;
};

// Short maker for the table: the dictated sentence, whether it applies to the copied text, and the
// expected verdict.
Case c(const char *said, bool onCopied, bool command)
{
    return {QString::fromUtf8(said), onCopied, command};
}

// The same words can differ by target. "Traduire ce paragraphe" is a command on the selected text
// but not on the copied one, unless politeness such as "stp" or a question lead-in is added. Past
// participles ("Résumé", "Traduit"), imperatives with -moi, -toi or -nous, and a verb followed by
// "du" or "de la" are rejected. Fixed openings such as "Fais plus court" are accepted.
TEST(TransformerTest, DetectsCommandsFromTheWordsAlone)
{
    const Case cases[] = {
        c("Traduis en anglais", true, true),
        c("Traduis-le en anglais s'il te plaît", true, true),
        c("Traduire en anglais", true, true),
        c("Traduire ce paragraphe", true, false),
        c("Traduire ce paragraphe", false, true),
        c("Traduire en anglais et en espagnol puis envoie", true, false), // 8 words, no politeness
        c("Est-ce que tu peux traduire ce paragraphe", true, true),
        c("Traduire ce paragraphe stp", true, true), // a polite ending counts as politeness
        c("OK Nimbo, traduis en anglais", true, true),
        c("Ça traduis en anglais", true, true),
        c("Ça résume bien", true, false),
        c("Résumé de la réunion", false, false),
        c("Résume en trois points", true, true),
        c("Résume de la réunion", false, false),
        c("Résume du texte", true, false),
        c("Explique", true, false),
        c("Explique", false, true),
        c("Expliquer ce passage s'il te plaît", true, false),
        c("Réponds-moi vite", true, false),
        c("Répondez-nous demain", false, false),
        c("Corrige-moi si je me trompe", false, false),
        c("Simplifie-toi la vie", false, false),
        c("Simplifie ce texte", true, true),
        c("Traduit de l'anglais", true, false),
        c("Traduit 3 fois", true, false),
        c("Fais plus court", true, true),
        c("Mets-le en majuscules", true, true),
        c("Rends-le plus poli", true, false),
        c("Rends-le plus poli", false, true),
        c("Améliore ce texte", false, true),
        c("Traduction en allemand", false, true),
        c("Merci", true, false),
        c("Merci", false, false),
        c("Ok", true, false),
        c("Ok", false, false),
        c("", true, false),
        c("?!…", false, false),
        c("Je pense qu'il faut traduire", false, false),
        c("Translate this please", true, true),
    };
    for (const Case &one : cases)
        EXPECT_EQ(Transformer::looksLikeCommand(one.said, one.onCopied), one.command)
            << one.said.toStdString() << " onCopied=" << one.onCopied;
}

// "Réponds-lui que" is accepted up to 80 words. "Corrige" is accepted up to 15 words on the copied
// text and 40 on the selected one. The three words of "s'il te plaît" are not counted, but "OK"
// is, so "OK" plus 15 words makes 16 and is refused. A fixed opening at 41 words is still refused.
TEST(TransformerTest, LengthLimitsDependOnTheKindOfCommand)
{
    const Case cases[] = {
        {words("Réponds-lui que", 60), true, true},
        {words("Réponds-lui que", 80), true, true},
        {words("Réponds-lui que", 81), true, false},
        {words("Corrige", 15), true, true},
        {words("Corrige", 16), true, false},
        {words("Corrige", 16), false, true},
        {words("Corrige", 40), false, true},
        {words("Corrige", 41), false, false},
        // The polite ending does not count, but the lead-ins do.
        {words("Corrige", 15) + QStringLiteral(" s'il te plaît"), true, true},
        {QStringLiteral("OK ") + words("Corrige", 15), true, false},
        // A veto or the limit wins over a fixed opening.
        {words("Fais plus court", 41), false, false},
    };
    for (const Case &one : cases)
        EXPECT_EQ(Transformer::looksLikeCommand(one.said, one.onCopied), one.command)
            << one.said.toStdString() << " onCopied=" << one.onCopied;
}

// Each e followed by U+0301 must read like the composed é. Otherwise "Résumé" would slip past the
// participle veto, and "Réponds" would miss its opening.
TEST(TransformerTest, DecomposedAccentsReadAsTheComposedWord)
{
    // "Résumé" with combining accents is still a participle.
    EXPECT_FALSE(
        Transformer::looksLikeCommand(QStringLiteral("Re\u0301sume\u0301 de la re\u0301union"), false));
    EXPECT_TRUE(Transformer::looksLikeCommand(QStringLiteral("Re\u0301ponds-lui que oui"), true));
}

} // namespace
