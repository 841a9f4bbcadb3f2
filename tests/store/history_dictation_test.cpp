// The record's JSON form and the explanations of failed dictations.
#include "history_test_support.h"

#include "store/dictation.h"
#include "store/reference_time.h"

#include "support/printers.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using history_test::record;

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

const char *const minimal = R"({"id":"8E1F3C2A-1B2C-4D5E-8F90-A1B2C3D4E5F6","date":794880000.25,)"
                            R"("text":"bonjour","raw":"bonjour","seconds":1.5,"appName":"","appPath":""})";

TEST(DictationJson, RequiredKeysOnlyDecodeWithEveryOptionAbsentAndEncodeBackWithoutThem)
{
    const std::optional<Dictation> d = Dictation::fromJson(parse(minimal));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->id.toString(QUuid::WithoutBraces).toUpper(),
        QStringLiteral("8E1F3C2A-1B2C-4D5E-8F90-A1B2C3D4E5F6"));
    EXPECT_EQ(reference_time::toSeconds(d->date), 794880000.25);
    EXPECT_EQ(d->seconds, 1.5);
    EXPECT_FALSE(d->status || d->failure || d->audio || d->translated || d->note || d->transform
        || d->recovered || d->migrated || d->localCause);
    EXPECT_EQ(d->toJson(), parse(minimal));
}

TEST(DictationJson, EveryFieldSurvivesARoundTripWithUpperCaseId)
{
    Dictation d = record(QStringLiteral("Salut à toi"));
    d.status = QStringLiteral("failed");
    d.failure = QStringLiteral("plafond_jour");
    d.audio = QStringLiteral("X.m4a");
    d.translated = QStringLiteral("en");
    d.note = false;
    d.transform = QStringLiteral("fais plus court");
    d.recovered = history_test::noon().addMSecs(1234);
    d.localCause = true;
    const QJsonObject json = d.toJson();
    EXPECT_EQ(
        json.value(QStringLiteral("id")).toString(), json.value(QStringLiteral("id")).toString().toUpper());
    EXPECT_TRUE(json.value(QStringLiteral("date")).isDouble());
    EXPECT_TRUE(json.value(QStringLiteral("note")).isBool());
    const std::optional<Dictation> back = Dictation::fromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
}

TEST(DictationJson, NullOptionalsReadAsAbsentAndUnknownKeysAreIgnored)
{
    QJsonObject json = parse(minimal);
    json.insert(QStringLiteral("status"), QJsonValue::Null);
    json.insert(QStringLiteral("recovered"), QJsonValue::Null);
    json.insert(QStringLiteral("future"), 42);
    const std::optional<Dictation> d = Dictation::fromJson(json);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->status);
    EXPECT_FALSE(d->recovered);
}

// The flag of a cause on this computer is this application's own addition to the record: a
// value of another kind (a hand edit) reads as no flag, and the record still reads.
TEST(DictationJson, ALocalCauseFlagOfAnotherKindReadsAsNone)
{
    for (const QJsonValue &odd :
        {QJsonValue(QStringLiteral("true")), QJsonValue(1), QJsonValue(QJsonValue::Null)}) {
        QJsonObject json = parse(minimal);
        json.insert(QStringLiteral("status"), QStringLiteral("failed"));
        json.insert(QStringLiteral("localCause"), odd);
        const std::optional<Dictation> d = Dictation::fromJson(json);
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->localCause);
        EXPECT_EQ(d->text, QStringLiteral("bonjour"));
    }
}

struct BadRecord {
    const char *why;
    const char *key;
    QJsonValue value; // undefined: the key is removed
};

class DictationJsonRejects : public ::testing::TestWithParam<BadRecord> { };

TEST_P(DictationJsonRejects, TheRecord)
{
    QJsonObject json = parse(minimal);
    const BadRecord &bad = GetParam();
    if (bad.value.isUndefined())
        json.remove(QString::fromLatin1(bad.key));
    else
        json.insert(QString::fromLatin1(bad.key), bad.value);
    EXPECT_FALSE(Dictation::fromJson(json)) << bad.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, DictationJsonRejects,
    ::testing::Values(BadRecord{"raw missing", "raw", QJsonValue::Undefined},
        BadRecord{"id missing", "id", QJsonValue::Undefined},
        BadRecord{"date missing", "date", QJsonValue::Undefined},
        BadRecord{"seconds missing", "seconds", QJsonValue::Undefined},
        BadRecord{"appPath missing", "appPath", QJsonValue::Undefined},
        BadRecord{"date as text", "date", QStringLiteral("2026-03-10")},
        BadRecord{"date aeons away", "date", -9.2e15}, BadRecord{"date past any calendar", "date", 1e300},
        BadRecord{"text as number", "text", 3},
        BadRecord{"id with braces", "id", QStringLiteral("{8E1F3C2A-1B2C-4D5E-8F90-A1B2C3D4E5F6}")},
        BadRecord{"id not hex", "id", QStringLiteral("8E1F3C2A-1B2C-4D5E-8F90-A1B2C3D4E5FZ")},
        BadRecord{"note as text", "note", QStringLiteral("true")}, BadRecord{"status as number", "status", 1},
        BadRecord{"recovered as text", "recovered", QStringLiteral("hier")}));

TEST(DictationJson, AnElementThatIsNotAnObjectDoesNotDecode)
{
    EXPECT_FALSE(Dictation::fromJson(QJsonValue(QStringLiteral("bonjour"))));
}

QDateTime utc(int y, int m, int d, int h, int min, int s)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc());
}

TEST(DictationLimitReset, IsTheNextMidnightUtcStrictlyAfter)
{
    EXPECT_EQ(Dictation::limitReset(utc(2026, 3, 10, 23, 59, 59)), utc(2026, 3, 11, 0, 0, 0));
    EXPECT_EQ(Dictation::limitReset(utc(2026, 3, 11, 0, 0, 0)), utc(2026, 3, 12, 0, 0, 0));
    // A local time that is already the next UTC day.
    const QDateTime paris(QDate(2026, 3, 11), QTime(0, 30), QTimeZone("Europe/Paris"));
    EXPECT_EQ(Dictation::limitReset(paris), utc(2026, 3, 11, 0, 0, 0));
}

// Runs the test in Paris time with French formatting, as the user would see it.
class DictationFailedLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldTz_ = qgetenv("TZ");
        qputenv("TZ", "Europe/Paris");
        ::tzset();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    void TearDown() override
    {
        if (oldTz_.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz_);
        ::tzset();
        QLocale::setDefault(QLocale::c());
    }
    QByteArray oldTz_;
};

TEST_F(DictationFailedLabel, DailyLimitNamesTheLocalResetTimeBeforeAndAfterIt)
{
    Dictation d = history_test::failed(QString());
    d.date = utc(2026, 1, 15, 15, 0, 0);
    d.failure = QStringLiteral("plafond_jour");
    EXPECT_EQ(d.failedLabel(utc(2026, 1, 15, 23, 0, 0)),
        QStringLiteral("Limite du jour atteinte. Remise à zéro à 01:00."));
    EXPECT_EQ(d.failedLabel(utc(2026, 1, 16, 0, 0, 0)),
        QStringLiteral("Limite du jour atteinte. Remise à zéro faite à 01:00."));
    EXPECT_EQ(d.failedLabel(utc(2026, 1, 17, 9, 0, 0)),
        QStringLiteral("Limite du jour atteinte. Remise à zéro faite à 01:00."));
}

// Cancelled comes first; past the daily limit and the answers that came unusable, any other
// failure (the pill's own sentence, a word from an older build) or none gives the general one.
TEST_F(DictationFailedLabel, CancelledFirstThenOtherFailureLabelIsTheGeneralSentence)
{
    Dictation d = history_test::failed(QString());
    d.status = QStringLiteral("dismissed");
    d.failure = QStringLiteral("plafond_jour");
    EXPECT_EQ(d.failedLabel(history_test::noon()), QStringLiteral("Dictée annulée."));
    d.status = QStringLiteral("failed");
    const QString noAnswer = QStringLiteral("Le service n'a pas répondu.");
    const struct {
        std::optional<QString> failure;
        QString label;
    } cases[] = {
        {QStringLiteral("Pas de connexion"), noAnswer},
        {QStringLiteral("Timeout"), noAnswer},
        {QStringLiteral("Erreur réseau bizarre."), noAnswer},
        {QStringLiteral("Le service n'a pas répondu (503)"), noAnswer},
        // An answer that came but could not be used: the service did answer.
        {Dictation::unreadableAnswerFailure(), QStringLiteral("Réponse illisible du service.")},
        {Dictation::oversizedAnswerFailure(), QStringLiteral("Réponse trop longue du service.")},
        {QStringLiteral("  "), noAnswer},
        {std::nullopt, noAnswer},
    };
    for (const auto &c : cases) {
        d.failure = c.failure;
        EXPECT_EQ(d.failedLabel(history_test::noon()), c.label)
            << c.failure.value_or(QStringLiteral("<none>")).toStdString();
    }
}

// A take the service answered with no text was heard as nothing: its row says so, as the pill
// did, and not that the service did not answer; a record an earlier version wrote that way
// (the same words, nothing more) reads the same.
TEST_F(DictationFailedLabel, NothingHeardRowSaysNothingWasHeard)
{
    Dictation d = history_test::failed(QString());
    d.failure = Dictation::nothingHeardFailure();
    EXPECT_EQ(d.failedLabel(history_test::noon()), QStringLiteral("Rien entendu."));
    const std::optional<Dictation> earlier = Dictation::fromJson(
        parse(R"({"id":"8E1F3C2A-1B2C-4D5E-8F90-A1B2C3D4E5F6","date":794880000,"text":"","raw":"",)"
              R"("seconds":3,"appName":"sox","appPath":"/usr/bin/sox","status":"failed",)"
              R"("failure":"Rien entendu","audio":"8E1F3C2A-1B2C-4D5E-8F90-A1B2C3D4E5F6.m4a"})"));
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->failedLabel(history_test::noon()), QStringLiteral("Rien entendu."));
    // Words the row does not take as its own still read as the general sentence.
    d.failure = QStringLiteral("Rien entendu sur Micro USB");
    EXPECT_EQ(d.failedLabel(history_test::noon()), QStringLiteral("Le service n'a pas répondu."));
}

// A failure whose cause lies on this computer keeps its own sentence in the row: it says what
// the user can do, and the service did answer. The record says so itself, or, written before
// records did, its failure is one of the sentences said of such causes. A failure of the
// service (no answer, the network, an HTTP error) reads the general sentence.
TEST_F(DictationFailedLabel, CauseOnThisComputerKeepsItsOwnSentenceAServiceFailureTheGeneralOne)
{
    const QString noAnswer = QStringLiteral("Le service n'a pas répondu.");
    const QString noModel = QStringLiteral(
        "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les réglages");
    const QString downloading = QStringLiteral("Le modèle se télécharge (42 %) : réessaie quand il est prêt");
    const QString downloadFailed = QStringLiteral(
        "Téléchargement du modèle raté : pas de connexion au dépôt de modèles, vérifie ta connexion à "
        "internet. Réessaie dans les réglages");
    const struct {
        const char *why;
        std::optional<QString> failure;
        std::optional<bool> localCause;
        QString label;
    } cases[] = {
        {"marked: no model", noModel, true, noModel + u'.'},
        {"marked: the engine's own words", QStringLiteral("Mémoire insuffisante pour charger le modèle"),
            true, QStringLiteral("Mémoire insuffisante pour charger le modèle.")},
        {"marked: a sentence already closed", QStringLiteral(" Impossible de lire l’enregistrement. "), true,
            QStringLiteral("Impossible de lire l’enregistrement.")},
        {"marked without words", QStringLiteral(" "), true, noAnswer},
        {"earlier record: no model", noModel, std::nullopt, noModel + u'.'},
        {"earlier record: downloading", downloading, std::nullopt, downloading + u'.'},
        {"earlier record: download failed", downloadFailed, std::nullopt, downloadFailed + u'.'},
        {"earlier record: the on-device chain failed",
            QStringLiteral("Transcription sur l'ordinateur impossible, dictée gardée"), std::nullopt,
            QStringLiteral("Transcription sur l'ordinateur impossible, dictée gardée.")},
        {"earlier record: the on-device fallback could not read the take",
            QStringLiteral("Impossible de lire l’enregistrement."), std::nullopt,
            QStringLiteral("Impossible de lire l’enregistrement.")},
        {"earlier record: only the start of a sentence", QStringLiteral("Aucun modèle de transcription"),
            std::nullopt, noAnswer},
        {"no answer", QStringLiteral("Pas de connexion"), std::nullopt, noAnswer},
        {"HTTP error", QStringLiteral("Le service n'a pas répondu (503)"), std::nullopt, noAnswer},
        {"the chain's HTTP error", QStringLiteral("Erreur du service (500)"), std::nullopt, noAnswer},
        {"overloaded", QStringLiteral("Trop de demandes, réessaie dans un instant"), std::nullopt, noAnswer},
        {"said not local", noModel, false, noAnswer},
    };
    for (const auto &c : cases) {
        Dictation d = history_test::failed(QString());
        d.failure = c.failure;
        d.localCause = c.localCause;
        EXPECT_EQ(d.failedLabel(history_test::noon()), c.label) << c.why;
        // As the history file gives it back at the next start.
        const std::optional<Dictation> read = Dictation::fromJson(d.toJson());
        ASSERT_TRUE(read) << c.why;
        EXPECT_EQ(read->failedLabel(history_test::noon()), c.label) << c.why;
    }
}

TEST(DictationWords, CountOnlySuccessfulRecordsAndIgnoreBlanksAndLineBreaks)
{
    Dictation d = record(QStringLiteral("  \n bonjour \t\n  monde \u00a0 "));
    EXPECT_EQ(d.words(), 2);
    d.status = QStringLiteral("failed");
    EXPECT_EQ(d.words(), 0);
}

struct CountCase {
    std::optional<QString> status;
    std::optional<bool> migrated;
    bool counts;
};

TEST(DictationCounts, OnlySuccessfulRecordsThatWereNotMigrated)
{
    const CountCase cases[] = {
        {std::nullopt, std::nullopt, true},
        {QStringLiteral("ok"), std::nullopt, true},
        {QStringLiteral("OK"), std::nullopt, false},
        {QStringLiteral("dismissed"), std::nullopt, false},
        {std::nullopt, false, true},
        {std::nullopt, true, false},
    };
    for (const CountCase &c : cases) {
        Dictation d = record(QStringLiteral("bonjour"));
        d.status = c.status;
        d.migrated = c.migrated;
        EXPECT_EQ(d.counts(), c.counts) << d.status.value_or(QStringLiteral("-")).toStdString();
    }
}

} // namespace
