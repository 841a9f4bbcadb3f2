// The filters that keep empty and invented transcripts out, and the vocabulary hint.
#include "chain_fixture.h"

#include "store/defaults.h"
#include "store/prefs.h"

namespace {

// Surrounding white space is trimmed. Blank text, or text whose every sentence is a listed phrase,
// becomes the empty failure "Rien entendu". Case and final punctuation do not matter ("MERCI
// D'AVOIR REGARDÉ !"), but one real sentence keeps the whole text. "..." is kept because it has no
// letter to judge.
TEST(TranscriberFilters, CleanTrimsAndRejectsWhatWasNotSaid)
{
    struct Case {
        QString text;
        std::optional<QString> kept; // none: Empty
    };
    const QList<Case> cases{
        {QStringLiteral("Merci d'avoir regardé."), std::nullopt},
        {QStringLiteral("MERCI D'AVOIR REGARDÉ !"), std::nullopt},
        {QStringLiteral("Merci d'avoir regardé. On se voit demain ?"),
            QStringLiteral("Merci d'avoir regardé. On se voit demain ?")},
        {QStringLiteral("Sous-titrage de la société ST' 501"), std::nullopt},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QStringLiteral("  \n \t\n "), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("\n  Bonjour à tous  \n"), QStringLiteral("Bonjour à tous")},
        {QStringLiteral(
             "Thanks for watching! Abonnez-vous… Sous-titres réalisés par la communauté d'Amara.org"),
            std::nullopt},
        // Accents and apostrophes must match exactly: this is not the listed phrase.
        {QStringLiteral("Merci d’avoir regardé."), QStringLiteral("Merci d’avoir regardé.")},
        {QStringLiteral("Merci d'avoir regarde."), QStringLiteral("Merci d'avoir regarde.")},
    };
    for (const Case &c : cases) {
        const auto cleaned = Transcriber::clean(c.text);
        if (c.kept) {
            ASSERT_TRUE(cleaned.ok()) << c.text.toStdString();
            EXPECT_EQ(cleaned.value(), *c.kept);
        } else {
            ASSERT_FALSE(cleaned.ok()) << c.text.toStdString();
            EXPECT_EQ(cleaned.failure(), TranscriberFailure::empty());
            EXPECT_EQ(cleaned.failure().message(), QStringLiteral("Rien entendu"));
        }
    }
}

// A split happens after ".", "!", "?" or "…" followed by white space, and at every line break. The
// result is true only when at least one sentence has a letter or digit and every such sentence is
// listed. "Abonnez-vous, puis partez" shows that a sentence still counts as listed with words
// after the phrase.
TEST(TranscriberFilters, SentencesAreSplitAfterTheFourMarksAndLineBreaks)
{
    EXPECT_TRUE(Transcriber::onlyHallucinations(QStringLiteral("Thanks for watching!\n\nSous-titrage FR")));
    EXPECT_FALSE(Transcriber::onlyHallucinations(QStringLiteral("Thanks for watching!\nÀ demain")));
    // "…" ends a sentence too: the second one is real.
    EXPECT_FALSE(Transcriber::onlyHallucinations(QStringLiteral("Abonnez-vous… puis partez")));
    EXPECT_TRUE(Transcriber::onlyHallucinations(QStringLiteral("Abonnez-vous, puis partez")));
    // No split without white space after the mark.
    EXPECT_TRUE(Transcriber::onlyHallucinations(QStringLiteral("Abonnez-vous.Salut")));
    EXPECT_FALSE(Transcriber::onlyHallucinations(QStringLiteral("Abonnez-vous. Salut")));
    // Sentences without a letter or a digit are not judged; none left is false.
    EXPECT_TRUE(Transcriber::onlyHallucinations(QStringLiteral("Abonnez-vous ! … ?")));
    EXPECT_FALSE(Transcriber::onlyHallucinations(QStringLiteral("… ?")));
}

class VocabularyTest : public ChainFixture { };

// The "vocabulary" preference, or the default list when it is unset, comes first, then the screen
// names joined with ", " and without empty entries. An empty preference leaves the names alone.
// The preference is used as written, so "ShopNimbo,Lustrin" keeps its comma without a space.
TEST_F(VocabularyTest, DefaultListThenScreenNamesWithoutEmptyEntries)
{
    Transcriber::setScreenNames({QStringLiteral("Basile"), QString(), QStringLiteral("Zoé")});
    EXPECT_EQ(Transcriber::vocabulary(), QStringLiteral("Nimbo, Parlio, Lustrin, Basile, Zoé"));

    Prefs::d().setValue(QStringLiteral("vocabulary"), QString());
    Transcriber::setScreenNames({});
    EXPECT_EQ(Transcriber::vocabulary(), QString());

    Transcriber::setScreenNames({QStringLiteral("Basile")});
    EXPECT_EQ(Transcriber::vocabulary(), QStringLiteral("Basile"));

    Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral("ShopNimbo,Lustrin"));
    EXPECT_EQ(Transcriber::vocabulary(), QStringLiteral("ShopNimbo,Lustrin, Basile"));
}

} // namespace
