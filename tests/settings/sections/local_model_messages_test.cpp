// What the pill and the dictation settings say of the on-device model when this computer's
// own backend has none to transcribe with: for each state of the model, both say what
// failed or what is under way, and neither sends the user to a switch that is already on.
#include "audio/local/model_status.h"
#include "audio/transcriber_failure.h"
#include "settings/settings_dictation_rules.h"

#include <gtest/gtest.h>

namespace {

using audio::local::ModelStatus;
using State = LocalWhisper::State;
using Cause = RelayFailure::LocalCause;

// The switch's quoted name. For a wanted model, the parametrised test checks that no text contains
// it, so no message sends the user to a switch that is already on.
const QString localSwitchName = QStringLiteral("« Transcrire sur cet ordinateur »");
// settingsRow passes this as the last field of every LocalDownload it builds. The expected help of
// the cases that tell where to put the file by hand splices it in unchanged.
const QString modelPlace = QStringLiteral("~/.local/share/Parlio/models/tiny/ggml-tiny.bin");
// A download failure written lower-case and without a final stop. The expected pill and row texts
// splice it in exactly as it is.
const QString hubOffline
    = QStringLiteral("pas de connexion au dépôt de modèles, vérifie ta connexion à internet");

// One row of the parametrised table: the status given to both texts and what each must read. name
// becomes the test's suffix through the instantiation's name generator.
struct MessageCase {
    const char *name;
    ModelStatus status;
    QString pill; // the dictation's failure when the backend has no model
    QString settings; // the on-device row's help
    bool retry; // the row offers "Réessayer"
};

// Builds a ModelStatus with defaults for whatever a case leaves unset: no failure text, a fraction
// of 0, nothing installed.
ModelStatus modelStatus(bool wanted, State state, bool installed = false, bool fileInPlace = false,
    QString failure = {}, double fraction = 0)
{
    ModelStatus s;
    s.wanted = wanted;
    s.state = state;
    s.fraction = fraction;
    s.failure = std::move(failure);
    s.installed = installed;
    // An installed model also counts as a file in place, so modelStatus(true, State::Ready, true)
    // sets both flags. fileInPlace alone can be true while installed stays false, as in
    // fileInPlaceDoesNotLoad.
    s.fileInPlace = fileInPlace || installed;
    return s;
}

// The pill's sentence: a local relay failure of the given cause, wrapped in a ChainFailure, told
// the model's status, then turned to text. The cause defaults to NoModel.
QString pillText(const ModelStatus &s, Cause cause = Cause::NoModel)
{
    return ChainFailure(RelayFailure::local(cause)).withModel(s).message();
}

settings_dictation::LocalRow settingsRow(const ModelStatus &s)
{
    // The fields follow LocalDownload's aggregate order. The size is zero, so a download shows
    // only the model's full size: for "downloading", fraction 0.426 gives "42 % (650 Mo)". The
    // third field is true, as in the settings test's case where this computer's own backend stands
    // for the online service.
    const settings_dictation::LocalDownload download{
        0, s.failure, true, s.installed, s.fileInPlace, modelPlace};
    // localRow takes the switch position, the state and the fraction apart from the download
    // details. Only the returned help and retry are compared.
    return settings_dictation::localRow(s.wanted, s.state, s.fraction, download);
}

class LocalModelMessages : public ::testing::TestWithParam<MessageCase> { };

TEST_P(LocalModelMessages, PillAndSettingsSayWhatFailedAndNeverAskForASwitchThatIsOn)
{
    // Each case fixes both texts and the retry offer exactly, then checks the wording rules that
    // hold across cases.
    const MessageCase &c = GetParam();
    const QString pill = pillText(c.status);
    const settings_dictation::LocalRow row = settingsRow(c.status);
    EXPECT_EQ(pill, c.pill);
    EXPECT_EQ(row.help, c.settings);
    EXPECT_EQ(row.retry, c.retry);
    // The switch is on only when the model is wanted, so only then must no text name it or say to
    // turn something on. The ModelUnreadable pill is checked as well, since the same status
    // reaches it.
    if (c.status.wanted) {
        for (const QString &text : {pill, row.help, pillText(c.status, Cause::ModelUnreadable)}) {
            EXPECT_FALSE(text.contains(localSwitchName)) << text.toStdString();
            // These fragments match "active", "Active", "activer", "allume", "Allume-le" and the
            // like, whatever the case of the first letter.
            EXPECT_FALSE(text.contains(QStringLiteral("ctive"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("llume"))) << text.toStdString();
        }
    }
    // The tutorial's practice take says the same as the pill.
    EXPECT_EQ(ChainFailure(RelayFailure::local(Cause::NoModel)).withModel(c.status).practiceMessage(),
        QStringLiteral("Ça n'a pas marché. ") + pill + u'.');
}

// One instance per case, each named by its name field. Off cases point to the switch whether or
// not a model is installed, and wanted cases name the failure or the progress. In
// fileInPlaceDoesNotLoad, the failure's capital and final stop are dropped when it is spliced in,
// and the row adds no place for a file already there.
INSTANTIATE_TEST_SUITE_P(States, LocalModelMessages,
    ::testing::Values(
        MessageCase{"offWithoutModel", modelStatus(false, State::Waiting),
            QStringLiteral(
                "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les "
                "réglages"),
            QStringLiteral("Coupé : aucun modèle installé, donc pas de dictée. Allume-le pour télécharger le "
                           "modèle (650 Mo). Sans téléchargement : mets le fichier du modèle à ")
                + modelPlace + QStringLiteral(", puis allume-le"),
            false},
        MessageCase{"offWithAnInstalledModel", modelStatus(false, State::Waiting, true),
            QStringLiteral(
                "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les "
                "réglages"),
            QStringLiteral("Coupé : le service de cet ordinateur transcrit avec le modèle installé, rien ne "
                           "sort de l'ordinateur"),
            false},
        MessageCase{"downloadFailed", modelStatus(true, State::Failed, false, false, hubOffline),
            QStringLiteral("Téléchargement du modèle raté : ") + hubOffline
                + QStringLiteral(". Réessaie dans les réglages"),
            QStringLiteral("Téléchargement raté, ") + hubOffline
                + QStringLiteral(
                    " : pas de dictée sans modèle. Sans téléchargement : mets le fichier du modèle "
                    "à ")
                + modelPlace + QStringLiteral(", puis « Réessayer »"),
            true},
        MessageCase{"downloadFailedWithoutWords", modelStatus(true, State::Failed),
            QStringLiteral("Téléchargement du modèle raté. Réessaie dans les réglages"),
            QStringLiteral("Téléchargement raté : pas de dictée sans modèle. Sans téléchargement : mets le "
                           "fichier du modèle à ")
                + modelPlace + QStringLiteral(", puis « Réessayer »"),
            true},
        MessageCase{"fileInPlaceDoesNotLoad",
            modelStatus(true, State::Failed, false, true,
                QStringLiteral("Mémoire insuffisante pour charger le modèle.")),
            QStringLiteral(
                "Chargement du modèle raté : mémoire insuffisante pour charger le modèle. Réessaie "
                "dans les réglages"),
            QStringLiteral(
                "Chargement raté, mémoire insuffisante pour charger le modèle : pas de dictée sans "
                "modèle"),
            true},
        MessageCase{"downloading", modelStatus(true, State::Downloading, false, false, {}, 0.426),
            QStringLiteral("Le modèle se télécharge (42 %) : réessaie quand il est prêt"),
            QStringLiteral("Téléchargement 42 % (650 Mo) : pas de dictée avant la fin, cet ordinateur n'a "
                           "pas d'autre modèle"),
            false},
        MessageCase{"notStartedYet", modelStatus(true, State::Waiting),
            QStringLiteral("Le modèle n'est pas encore prêt : réessaie dans un instant"),
            QStringLiteral("Pas encore prêt : pas de dictée avant la fin, cet ordinateur n'a pas d'autre "
                           "modèle"),
            false},
        MessageCase{"loading", modelStatus(true, State::Loading, true),
            QStringLiteral("Le modèle se prépare : réessaie dans un instant"),
            QStringLiteral("Préparation, quelques minutes la première fois : le service de cet ordinateur "
                           "transcrit en attendant"),
            false},
        MessageCase{"ready", modelStatus(true, State::Ready, true),
            QStringLiteral("Le modèle est prêt : réessaie"),
            QStringLiteral("Allumé : ta voix et ton texte restent sur cet ordinateur"), false}),
    [](const ::testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

// A model that the backend cannot read: with the switch off, turning it on shows why; with
// it on, the model's own failure is said.
TEST(LocalModelMessagesUnreadable, OffPointsToTheSwitchOnSaysTheLoadsFailure)
{
    // Off with a model installed: the pill names the unreadable model and points to the switch,
    // because the reason is only given once it is on.
    EXPECT_EQ(pillText(modelStatus(false, State::Waiting, true), Cause::ModelUnreadable),
        QStringLiteral(
            "Modèle de transcription illisible : active « Transcrire sur cet ordinateur » dans les "
            "réglages pour savoir pourquoi"));
    // On, failed, with the file in place: the load's own failure goes in lower-cased and without
    // its stop, followed by the retry hint.
    EXPECT_EQ(pillText(modelStatus(true, State::Failed, true, true, QStringLiteral("Fichier illisible")),
                  Cause::ModelUnreadable),
        QStringLiteral("Chargement du modèle raté : fichier illisible. Réessaie dans les réglages"));
}

// Without a model status (a meeting's transcription, which the user does not wait on) and for
// the backend's other causes, the backend's own sentence stays.
TEST(LocalModelMessagesUnreadable, OtherCausesAndUntoldFailuresKeepTheBackendsSentence)
{
    // For these causes the model's status changes nothing: the pill equals the bare relay
    // failure's message.
    for (const Cause cause : {Cause::ModelLoading, Cause::Busy, Cause::NoAnswer})
        EXPECT_EQ(pillText(modelStatus(true, State::Failed), cause), RelayFailure::local(cause).message());
    // Without withModel, the chain keeps the relay's sentence even for NoModel.
    EXPECT_EQ(ChainFailure(RelayFailure::local(Cause::NoModel)).message(),
        RelayFailure::local(Cause::NoModel).message());
    // A failure of the network is no model's business.
    EXPECT_EQ(ChainFailure(RelayFailure::offline()).withModel(modelStatus(true, State::Failed)).message(),
        QStringLiteral("Pas de connexion"));
}

} // namespace
