// The clean-up and translation of a dictation: the prompts byte for byte, the request, and
// what is pasted when the answer or the relay fails.
#include "chain_fixture.h"

#include "../relay/audio_files.h"

#include "audio/relay/relay.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QJsonObject>

using fakes::FakeRelay;

namespace {

using Polished = Transcriber::Polished;

class PolishTest : public ChainFixture {
protected:
    // Runs the clean-up or translation to completion. An empty target means clean-up only.
    Polished polish(const QString &raw, const QString &target = {}, AppKind kind = AppKind::other)
    {
        return run(Transcriber::polishReporting(raw, kind, target));
    }
    static void setLevel(const QString &level) { Prefs::d().setValue(QStringLiteral("cleanupLevel"), level); }
    // The JSON body of the i-th request the fake relay received.
    QJsonObject sent(int i = 0) const { return relay->posts().value(i).json(); }
};

// The system prompt must equal the golden file byte for byte. "light" gives the light form and
// "medium" the full one, and "anything else" also gets the full form. The app kind sets the tone:
// other is normal, messages casual, email formal, and the light files carry no tone. An empty
// vocabulary preference gives the "no_names" variant, and removing it gives the default list.
TEST_F(PolishTest, PromptsMatchTheGoldenFiles)
{
    struct Case {
        const char *golden;
        QString level;
        AppKind kind;
        QString target;
        std::optional<QString> vocabulary; // none: the default list
    };
    const QList<Case> cases{
        {"cleanup_full_normal.golden", QStringLiteral("medium"), AppKind::other, {}, std::nullopt},
        {"cleanup_full_casual.golden", QStringLiteral("anything else"), AppKind::messages, {}, std::nullopt},
        {"cleanup_full_formal_no_names.golden", QStringLiteral("medium"), AppKind::email, {}, QString()},
        {"cleanup_light.golden", QStringLiteral("light"), AppKind::email, {}, std::nullopt},
        {"cleanup_light_no_names.golden", QStringLiteral("light"), AppKind::other, {}, QString()},
        // A target always takes the full form, whatever the level.
        {"translate_anglais_casual.golden", QStringLiteral("light"), AppKind::messages, QStringLiteral("en"),
            std::nullopt},
        {"translate_anglais_casual.golden", QStringLiteral("none"), AppKind::messages, QStringLiteral("en"),
            std::nullopt},
    };
    const QString raw = QStringLiteral("euh bon alors on se voit demain à midi");
    relay->answer(FakeRelay::text(QStringLiteral("Bon, alors on se voit demain à midi.")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        setLevel(c.level);
        if (c.vocabulary)
            Prefs::d().setValue(QStringLiteral("vocabulary"), *c.vocabulary);
        else
            Prefs::d().remove(QStringLiteral("vocabulary"));
        // Cleared so that each case can be checked for exactly one request.
        relay->server.clearRequests();
        polish(raw, c.target, c.kind);
        ASSERT_EQ(relay->posts().size(), 1);
        const QJsonObject body = sent();
        EXPECT_EQ(body.value(QStringLiteral("system")).toString().toUtf8(),
            test_audio::golden(QString::fromLatin1(c.golden)));
        EXPECT_EQ(body.value(QStringLiteral("texte")).toString(),
            QStringLiteral("<dictee>\n") + raw + QStringLiteral("\n</dictee>"));
        EXPECT_EQ(body.value(QStringLiteral("modele")).toString(), QStringLiteral("rapide"));
        EXPECT_EQ(body.value(QStringLiteral("effort")).toString(), QStringLiteral("low"));
        EXPECT_FALSE(body.contains(QStringLiteral("json")));
    }
}

// Tags and outer spaces are stripped, and U+2011 and U+202F become a plain hyphen and space.
// Without a target, 76 characters against 38 (2.0×) falls back to the raw text. With one, 81
// against 38 (2.13×) passes. "On part" is 7 against 29 and falls back, while a 19-character
// dictation is not judged by length. An answer equal to a five-word dictation counts as
// untranslated, but three words pass. An invented "9" falls back to the raw text without a notice.
TEST_F(PolishTest, AnswersAreTidiedAndCheckedBeforeBeingPasted)
{
    const QString raw40 = QStringLiteral("je voulais te dire que le train est là"); // 38 characters
    const QString raw30 = QStringLiteral("on se retrouve devant la gare"); // 29 characters
    // 81 characters: 2.13 times the dictation.
    const QString longEnglish
        = QStringLiteral("I really wanted to let you know that the train has finally arrived at the station");
    struct Case {
        const char *name;
        QString raw;
        QString target;
        QString answer;
        Polished expected;
    };
    const QString untranslated = QStringLiteral("Traduction impossible, texte d'origine collé");
    const QList<Case> cases{
        {"tags and no-break characters removed", QStringLiteral("c'est un porte-clé gris"), {},
            QStringLiteral("  <dictee>\nC'est un porte\u2011clé\u202Fgris.\n</dictee> "),
            {QStringLiteral("C'est un porte-clé gris."), std::nullopt}},
        {"twice as long without a target: raw", raw40, {}, raw40 + raw40, {raw40, std::nullopt}},
        {"twice as long with a target: accepted", raw40, QStringLiteral("en"), longEnglish,
            {longEnglish, std::nullopt}},
        {"far too short: raw", raw30, {}, QStringLiteral("On part"), {raw30, std::nullopt}},
        {"far too short with a target: raw and notice", raw30, QStringLiteral("en"), QStringLiteral("Go"),
            {raw30, untranslated}},
        {"short dictations are not judged by length", QStringLiteral("on part à midi tous"), {},
            QStringLiteral("Ok"), {QStringLiteral("Ok"), std::nullopt}},
        {"empty answer without a target", raw30, {}, QStringLiteral(" <dictee></dictee> "),
            {raw30, std::nullopt}},
        {"empty answer with a target", raw30, QStringLiteral("de"), QString(), {raw30, untranslated}},
        {"untranslated five words", QStringLiteral("on se voit demain matin"), QStringLiteral("en"),
            QStringLiteral("On se voit demain matin."),
            {QStringLiteral("on se voit demain matin"), untranslated}},
        {"untranslated three words pass", QStringLiteral("on se voit"), QStringLiteral("en"),
            QStringLiteral("On se voit."), {QStringLiteral("On se voit."), std::nullopt}},
        {"an invented number: raw", QStringLiteral("rendez-vous à la gare demain"), {},
            QStringLiteral("Rendez-vous à la gare demain à 9 h."),
            {QStringLiteral("rendez-vous à la gare demain"), std::nullopt}},
    };
    // Level "medium", so every case sends a request and its answer is checked.
    setLevel(QStringLiteral("medium"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        relay->answer(FakeRelay::text(c.answer));
        EXPECT_EQ(polish(c.raw, c.target), c.expected);
    }
}

// The "none" level and a one-word dictation send no request. Snippets still apply, so "mon
// adresse" becomes the address.
TEST_F(PolishTest, NoRequestForNoneLevelOrVeryShortDictations)
{
    Prefs::setSnippets({Snippet::make(QStringLiteral("mon adresse"), QStringLiteral("12 rue des Lilas"))});
    setLevel(QStringLiteral("none"));
    EXPECT_EQ(polish(QStringLiteral("envoie mon adresse à Zoé")),
        (Polished{QStringLiteral("envoie 12 rue des Lilas à Zoé"), std::nullopt}));
    setLevel(QStringLiteral("medium"));
    EXPECT_EQ(polish(QStringLiteral("oui")), (Polished{QStringLiteral("oui"), std::nullopt}));
    EXPECT_TRUE(relay->posts().isEmpty());

    // With a target, the same short dictation is translated.
    relay->answer(FakeRelay::text(QStringLiteral("yes")));
    EXPECT_EQ(
        polish(QStringLiteral("oui"), QStringLiteral("en")), (Polished{QStringLiteral("yes"), std::nullopt}));
    EXPECT_EQ(relay->posts().size(), 1);
}

// A dictation that is only the trigger ("Mon adresse.", with a capital and a period) is replaced
// without a request, even with a target. Inside a longer dictation the trigger is sent as spoken,
// and the snippet is then applied to the model's answer.
TEST_F(PolishTest, SnippetsReplaceAWholeDictationAndApplyToTheAnswer)
{
    Prefs::setSnippets({Snippet::make(QStringLiteral("mon adresse"), QStringLiteral("12 rue des Lilas"))});
    EXPECT_EQ(polish(QStringLiteral("Mon adresse."), QStringLiteral("en")),
        (Polished{QStringLiteral("12 rue des Lilas"), std::nullopt}));
    EXPECT_TRUE(relay->posts().isEmpty());

    relay->answer(FakeRelay::text(QStringLiteral("Voici mon adresse, à bientôt.")));
    EXPECT_EQ(polish(QStringLiteral("voici mon adresse à bientôt")),
        (Polished{QStringLiteral("Voici 12 rue des Lilas, à bientôt."), std::nullopt}));
    // The model saw the dictation as spoken.
    EXPECT_TRUE(
        sent().value(QStringLiteral("texte")).toString().contains(QStringLiteral("voici mon adresse")));
}

// Every failure pastes the raw text with its snippet applied. The notice depends on the failure
// and on whether a target was asked: a 500 without a target has none, and a 413 with one gets the
// untranslated notice.
TEST_F(PolishTest, RelayFailuresKeepTheRawTextWithTheirNotice)
{
    struct Case {
        fakes::ScriptedAnswer answer;
        QString target;
        std::optional<QString> notice;
    };
    const QString untranslated = QStringLiteral("Traduction impossible, texte d'origine collé");
    const QList<Case> cases{
        {FakeRelay::failure(429), {}, QStringLiteral("Nimbo est très demandé, texte brut collé")},
        {FakeRelay::failure(502, QStringLiteral("groq"), 429), QStringLiteral("en"),
            QStringLiteral("Nimbo est très demandé, texte non traduit collé")},
        {FakeRelay::failure(403, QStringLiteral("plafond_jour")), {},
            QStringLiteral("Limite du jour atteinte")},
        {FakeRelay::failure(403, QStringLiteral("plafond_jour")), QStringLiteral("en"),
            QStringLiteral("Limite du jour atteinte")},
        {FakeRelay::failure(500), {}, std::nullopt},
        {FakeRelay::failure(413), QStringLiteral("en"), untranslated},
    };
    Prefs::setSnippets({Snippet::make(QStringLiteral("bisous"), QStringLiteral("Bises, Ana"))});
    const QString raw = QStringLiteral("on se voit demain bisous");
    for (const Case &c : cases) {
        relay->answer(c.answer);
        // The HTTP status is streamed so a failing case names itself.
        EXPECT_EQ(polish(raw, c.target), (Polished{QStringLiteral("on se voit demain Bises, Ana"), c.notice}))
            << c.answer.status;
    }
}

// The 401 leads to one renewal and a second request, which carries the renewed token "A2". Once
// signed out, no request is sent and the raw text comes back with the untranslated notice.
TEST_F(PolishTest, RefusedTokenIsRenewedOnceAndSignedOutFallsBack)
{
    relay->queue(FakeRelay::failure(401));
    relay->answer(FakeRelay::text(QStringLiteral("On se voit demain.")));
    EXPECT_EQ(polish(QStringLiteral("on se voit demain")),
        (Polished{QStringLiteral("On se voit demain."), std::nullopt}));
    ASSERT_EQ(relay->posts().size(), 2);
    EXPECT_EQ(relay->posts()[1].header("Authorization"), QByteArrayLiteral("Bearer A2"));

    relay->signOut();
    relay->server.clearRequests();
    EXPECT_EQ(polish(QStringLiteral("on se voit demain"), QStringLiteral("en")),
        (Polished{QStringLiteral("on se voit demain"),
            QStringLiteral("Traduction impossible, texte d'origine collé")}));
    EXPECT_TRUE(relay->posts().isEmpty());
}

// The answer takes 3 s against a 300 ms clean-up limit, so the raw text is pasted with no notice.
TEST_F(PolishTest, TheCleanUpTimeLimitBoundsTheWait)
{
    RelayTimeouts shorter;
    shorter.cleanup = std::chrono::milliseconds(300);
    Relay::setTimeouts(shorter);
    relay->answer(FakeRelay::text(QStringLiteral("Trop tard."), std::chrono::seconds(3)));
    EXPECT_EQ(polish(QStringLiteral("on se voit demain")),
        (Polished{QStringLiteral("on se voit demain"), std::nullopt}));
}

} // namespace
