// Which engine transcribes a dictation, the one fallback, and what reaches the caller.
#include "chain_fixture.h"

#include "audio/relay/relay.h"
#include "store/defaults.h"
#include "store/dictation.h"
#include "store/prefs.h"

using fakes::FakeRelay;
using fakes::ScriptedLocalWhisper;
using State = LocalWhisper::State;

namespace {

using Engine = Transcriber::Engine;

// One case of the engine matrix: the switch, the model's state, what the scripted model and relay
// answer, and the expected result and log lines.
struct Row {
    const char *name;
    bool localSetting;
    State model;
    std::optional<ScriptedLocalWhisper::Text> local; // none: the model is never asked
    std::optional<fakes::ScriptedAnswer> relay; // none: the relay is never asked
    // Expected: a text and its engine, or a failure's message.
    std::optional<std::pair<QString, Engine>> text;
    // Checked only when text is empty: the failure message the caller must see.
    QString failure;
    // The lines expected in the "parlio.audio" category during this row alone.
    QStringList log;
};

class EngineMatrixTest : public ChainFixture { };

// With the switch on and the model Ready, only the model is asked, and its failure is final.
// Otherwise the relay goes first, and the model is a fallback only when the switch is off, the
// model is Ready and the relay failed. A "nothing heard" answer never triggers the fallback. A 503
// "modele_absent" from the relay gets a message that depends on the switch and on the model's
// state.
TEST_F(EngineMatrixTest, EveryRowOfTheMatrix)
{
    // The same engine failure serves both rows in which the model breaks.
    const auto engineFailure = ScriptedLocalWhisper::engineFailure(QStringLiteral("modèle en panne"));
    const QList<Row> rows{
        {"on, ready: the model alone", true, State::Ready,
            ScriptedLocalWhisper::Text(QStringLiteral(" Bonjour ")), std::nullopt,
            std::pair(QStringLiteral("Bonjour"), Engine::local), {}, {}},
        {"on, ready, model fails: localFailed, nothing online", true, State::Ready,
            ScriptedLocalWhisper::Text(engineFailure), std::nullopt, std::nullopt,
            QStringLiteral("Transcription sur l'ordinateur impossible, dictée gardée"),
            {QStringLiteral(
                "Parlio : transcription locale en échec (modèle en panne), rien envoyé en ligne")}},
        {"on, ready, model hears nothing: empty passes", true, State::Ready,
            ScriptedLocalWhisper::Text(QStringLiteral("Sous-titrage ST' 501")), std::nullopt, std::nullopt,
            QStringLiteral("Rien entendu"), {}},
        {"on, downloading: the relay", true, State::Downloading, std::nullopt,
            FakeRelay::text(QStringLiteral("Salut")), std::pair(QStringLiteral("Salut"), Engine::relay), {},
            {}},
        {"on, not ready, relay fails: its failure unchanged", true, State::Loading, std::nullopt,
            FakeRelay::failure(429), std::nullopt,
            QStringLiteral("Trop de demandes, réessaie dans un instant"), {}},
        {"off, ready: the relay", false, State::Ready, std::nullopt, FakeRelay::text(QStringLiteral("Salut")),
            std::pair(QStringLiteral("Salut"), Engine::relay), {}, {}},
        {"off, ready, relay fails: the model", false, State::Ready,
            ScriptedLocalWhisper::Text(QStringLiteral("Repli")),
            FakeRelay::failure(502, QStringLiteral("groq"), 429),
            std::pair(QStringLiteral("Repli"), Engine::local), {},
            {QStringLiteral("Parlio : relais en échec (Trop de demandes, réessaie dans un instant), repli "
                            "sur l'ordinateur")}},
        {"off, ready, relay hears nothing: no fallback", false, State::Ready, std::nullopt,
            FakeRelay::text(QStringLiteral("Merci d'avoir regardé.")), std::nullopt,
            QStringLiteral("Rien entendu"), {}},
        {"off, ready, both fail: the model's failure", false, State::Ready,
            ScriptedLocalWhisper::Text(engineFailure), FakeRelay::failure(500), std::nullopt,
            QStringLiteral("modèle en panne"),
            {QStringLiteral(
                "Parlio : relais en échec (Le service n'a pas répondu (500)), repli sur l'ordinateur")}},
        {"off, ready, relay fails, model hears nothing", false, State::Ready,
            ScriptedLocalWhisper::Text(QStringLiteral("  ")), FakeRelay::failure(500), std::nullopt,
            QStringLiteral("Rien entendu"),
            {QStringLiteral(
                "Parlio : relais en échec (Le service n'a pas répondu (500)), repli sur l'ordinateur")}},
        {"off, failed model, relay fails: its failure unchanged", false, State::Failed, std::nullopt,
            FakeRelay::failure(403, QStringLiteral("plafond_jour")), std::nullopt,
            QStringLiteral("Limite du jour atteinte"), {}},
        // This computer's own backend has no model: what to do depends on the switch.
        {"off, this computer's backend has no model: turn the switch on", false, State::Waiting, std::nullopt,
            FakeRelay::failure(503, QStringLiteral("modele_absent")), std::nullopt,
            QStringLiteral(
                "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les "
                "réglages"),
            {}},
        {"on, download failed, this computer's backend has no model: the download's failure", true,
            State::Failed, std::nullopt, FakeRelay::failure(503, QStringLiteral("modele_absent")),
            std::nullopt,
            QStringLiteral("Téléchargement du modèle raté : pas de connexion. Réessaie dans les réglages"),
            {}},
        {"on, loading, this computer's backend has no model: wait", true, State::Loading, std::nullopt,
            FakeRelay::failure(503, QStringLiteral("modele_absent")), std::nullopt,
            QStringLiteral("Le modèle se prépare : réessaie dans un instant"), {}},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing the requests makes posts() count this row's requests only.
        relay->server.clearRequests();
        // A new scripted model for each row, in the row's state, so its transcribed list counts
        // only this row's calls.
        ScriptedLocalWhisper local(row.model);
        // The model's failure text for the "download failed" row, whose expected message carries
        // it in lower case: "pas de connexion".
        local.failure = QStringLiteral("Pas de connexion.");
        if (row.local)
            local.answerText(*row.local);
        if (row.relay)
            relay->answer(*row.relay);
        setLocalTranscription(row.localSetting);
        // The log keeps every line since the fixture began, so the lines from this count onward
        // are this row's alone.
        const int linesBefore = static_cast<int>(logLines().size());

        const auto result = run(Transcriber::transcribeReporting(take(), &local));

        if (row.text) {
            ASSERT_TRUE(result.ok()) << result.failure().message().toStdString();
            EXPECT_EQ(result->text, row.text->first);
            EXPECT_EQ(result->engine, row.text->second);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.failure().message(), row.failure);
        }
        // One request when the row scripts a relay answer and none otherwise, so a row without one
        // proves the relay was never called.
        EXPECT_EQ(relay->posts().size(), row.relay ? 1 : 0);
        EXPECT_EQ(local.transcribed.size(), row.local ? 1 : 0);
        EXPECT_EQ(logLines().mid(linesBefore), row.log);
    }
}

// What a failed dictation's history row says, from the failure the chain gave, through the
// record the dictation writes and the history file: the failure's own sentence when its cause
// lies on this computer (its model, its engine, its own backend), which says what to do; the
// general sentence when the service or the network failed.
TEST_F(EngineMatrixTest, CauseOnThisComputerKeepsItsSentenceInTheHistoryRow)
{
    // Each row builds the failed history record as a dictation would, sends it through JSON and
    // back, and reads its label. A cause set by writeInto but lost by toJson or fromJson would
    // therefore show up. Every label ends with a period, unlike the matching messages in the
    // matrix above.
    const QString noAnswer = QStringLiteral("Le service n'a pas répondu.");
    const struct {
        const char *name;
        bool localSetting;
        State model;
        std::optional<ScriptedLocalWhisper::Text> local;
        std::optional<fakes::ScriptedAnswer> relay;
        QString label;
    } rows[] = {
        {"on, ready, the model fails", true, State::Ready,
            ScriptedLocalWhisper::Text(
                ScriptedLocalWhisper::engineFailure(QStringLiteral("modèle en panne"))),
            std::nullopt, QStringLiteral("Transcription sur l'ordinateur impossible, dictée gardée.")},
        {"off, ready, the relay fails, then the model", false, State::Ready,
            ScriptedLocalWhisper::Text(
                ScriptedLocalWhisper::engineFailure(QStringLiteral("Impossible de lire l’enregistrement."))),
            FakeRelay::failure(500), QStringLiteral("Impossible de lire l’enregistrement.")},
        {"off, this computer's backend has no model", false, State::Waiting, std::nullopt,
            FakeRelay::failure(503, QStringLiteral("modele_absent")),
            QStringLiteral(
                "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les "
                "réglages.")},
        {"on, downloading, this computer's backend has no model", true, State::Downloading, std::nullopt,
            FakeRelay::failure(503, QStringLiteral("modele_absent")),
            QStringLiteral("Le modèle se télécharge (0 %) : réessaie quand il est prêt.")},
        {"this computer's backend: its engine failed", false, State::Waiting, std::nullopt,
            FakeRelay::failure(500, QStringLiteral("moteur")),
            QStringLiteral("Le moteur de transcription de cet ordinateur a échoué : réessaie.")},
        {"this computer's backend is busy", false, State::Waiting, std::nullopt,
            FakeRelay::failure(503, QStringLiteral("occupe")),
            QStringLiteral(
                "Une autre transcription est en cours sur cet ordinateur : réessaie dans un instant.")},
        {"the service's error", false, State::Waiting, std::nullopt, FakeRelay::failure(500), noAnswer},
        {"the service unavailable", false, State::Waiting, std::nullopt, FakeRelay::failure(503), noAnswer},
        {"the service overloaded upstream", false, State::Waiting, std::nullopt,
            FakeRelay::failure(502, QStringLiteral("groq"), 429), noAnswer},
        {"the service refuses a take too long", false, State::Waiting, std::nullopt, FakeRelay::failure(413),
            noAnswer},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedLocalWhisper local(row.model);
        if (row.local)
            local.answerText(*row.local);
        if (row.relay)
            relay->answer(*row.relay);
        setLocalTranscription(row.localSetting);

        const auto result = run(Transcriber::transcribeReporting(take(), &local));
        ASSERT_FALSE(result.ok());
        Dictation record;
        record.date = QDateTime::currentDateTimeUtc();
        record.status = QStringLiteral("failed");
        result.failure().writeInto(record);
        const std::optional<Dictation> read = Dictation::fromJson(record.toJson());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->failedLabel(record.date), row.label);
    }
}

// A take the relay's account refuses, or that no network carries, is no cause on this computer.
TEST_F(EngineMatrixTest, CauseOnThisComputerIsNeitherTheAccountNorTheNetwork)
{
    // The offline and not-connected relay failures and a plain HTTP 500 from the chain must each
    // leave localCause false and give the general sentence.
    for (const ChainFailure &failure : {ChainFailure(RelayFailure::offline()),
             ChainFailure(RelayFailure::notConnected()), ChainFailure(TranscriberFailure::http(500, {}))}) {
        SCOPED_TRACE(failure.message().toStdString());
        Dictation record;
        record.status = QStringLiteral("failed");
        failure.writeInto(record);
        EXPECT_FALSE(record.localCause);
        EXPECT_EQ(record.failedLabel(QDateTime::currentDateTimeUtc()),
            QStringLiteral("Le service n'a pas répondu."));
    }
}

// Without a model the switch changes nothing: the relay's 413 comes back as tooLong, and it is not
// the "nothing heard" failure.
TEST_F(EngineMatrixTest, WithoutAModelTheRelayDecidesAlone)
{
    setLocalTranscription(true);
    relay->answer(FakeRelay::failure(413));
    const auto result = run(Transcriber::transcribeReporting(take(), nullptr));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().relay(), RelayFailure::tooLong());
    EXPECT_FALSE(result.failure().isEmpty());
}

// The relay answered, but not with a text: the user reads that its answer was unreadable,
// never that it did not answer, and the history keeps those words.
TEST_F(EngineMatrixTest, AnAnswerOfTheWrongShapeIsUnreadableNotUnanswered)
{
    // A number, a nested object, an unknown key, an array and a body that is not JSON at all. Each
    // one must become unreadableAnswer with the same words in the message and in the history.
    const QByteArray bodies[] = {
        R"({"texte": 5})",
        R"({"texte": {"contenu": "Bonjour"}})",
        R"({"resultat": "Bonjour"})",
        R"(["Bonjour"])",
        "Bonjour",
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        fakes::ScriptedAnswer answer;
        answer.body = body;
        relay->answer(answer);
        const auto result = run(Transcriber::transcribeReporting(take(), nullptr));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failure().relay(), RelayFailure::unreadableAnswer());
        EXPECT_EQ(result.failure().message(), QStringLiteral("Réponse illisible du service"));
        EXPECT_EQ(result.failure().historyReason(), QStringLiteral("Réponse illisible du service"));
    }
}

TEST_F(EngineMatrixTest, EmptyIsRecognisedAsSuch)
{
    // A relay text of line breaks and spaces alone ends as the chain's empty failure, the same as
    // a model that heard nothing.
    relay->answer(FakeRelay::text(QStringLiteral("\n  \n")));
    const auto result = run(Transcriber::transcribeReporting(take(), nullptr));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.failure().isEmpty());
    EXPECT_EQ(result.failure().chain(), TranscriberFailure::empty());
}

// The language preference goes out as "langue". The vocabulary goes as "vocabulaire", the default
// list followed by the screen names. The 2.5 s take is sent as "secondes" = "3", a whole number.
TEST_F(EngineMatrixTest, TheRelayGetsTheLanguageAndTheVocabularyHint)
{
    Prefs::d().setValue(QStringLiteral("language"), QStringLiteral("en"));
    Transcriber::setScreenNames({QStringLiteral("Basile"), QStringLiteral("Zoé")});
    relay->answer(FakeRelay::text(QStringLiteral("Hello")));
    ASSERT_TRUE(run(Transcriber::transcribeReporting(take(2.5), nullptr)).ok());
    const auto sent = relay->posts().value(0);
    EXPECT_EQ(FakeRelay::field(sent, QStringLiteral("langue")), QByteArrayLiteral("en"));
    EXPECT_EQ(QString::fromUtf8(FakeRelay::field(sent, QStringLiteral("vocabulaire"))),
        QStringLiteral("Nimbo, Parlio, Lustrin, Basile, Zoé"));
    EXPECT_EQ(FakeRelay::field(sent, QStringLiteral("secondes")), QByteArrayLiteral("3"));
}

// The answer takes 3 s against a 300 ms dictation limit, and the timeout reaches the caller as the
// offline failure.
TEST_F(EngineMatrixTest, TheDictationsTimeLimitIsTheRelaysDictationLimit)
{
    RelayTimeouts shorter;
    shorter.dictation = std::chrono::milliseconds(300);
    Relay::setTimeouts(shorter);
    relay->answer(FakeRelay::text(QStringLiteral("trop tard"), std::chrono::seconds(3)));
    const auto result = run(Transcriber::transcribeReporting(take(), nullptr));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().relay(), RelayFailure::offline());
}

} // namespace
