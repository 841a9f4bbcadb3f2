// The dictation section's rules: the clean-up example, the microphone row against a fake
// sound server, and the on-device row for every model state.
#include "settings/settings_dictation.h"
#include "settings/settings_dictation_rules.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fake_local_whisper.h"
#include "fakes/fake_audio_sources.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fakes::FakeAudioSources;
using platform::AudioTransport;
using State = LocalWhisper::State;
namespace rules = settings_dictation;

namespace {

TEST(DictationOptions, PickersOfferTheirChoicesInOrder)
{
    // Positions are fixed: Auto comes first under an empty code, then French and English.
    EXPECT_EQ(rules::languageOptions(),
        (QList<rules::Option>{{QString(), QStringLiteral("Auto")},
            {QStringLiteral("fr"), QStringLiteral("Français")},
            {QStringLiteral("en"), QStringLiteral("English")}}));
    const QList<rules::Option> translate = rules::translateOptions();
    // Eleven translation entries, Désactivée first under an empty code, Norwegian at index 4. The
    // cleanup list ends with medium.
    ASSERT_EQ(translate.size(), 11);
    EXPECT_EQ(translate.first(), (rules::Option{QString(), QStringLiteral("Désactivée")}));
    EXPECT_EQ(translate[4], (rules::Option{QStringLiteral("no"), QStringLiteral("Norvégien")}));
    EXPECT_EQ(
        rules::cleanupOptions().last(), (rules::Option{QStringLiteral("medium"), QStringLiteral("Moyen")}));
}

TEST(DictationOptions, CleanupExampleFollowsTheLevel)
{
    // none keeps the raw speech, light punctuates it, and medium and strong drop the correction.
    // An empty level gives the same sentence as medium.
    const struct {
        const char *level;
        const char *output;
    } cases[] = {
        {"none", "euh je te rappelle demain non pardon lundi matin"},
        {"light", "Je te rappelle demain, non pardon, lundi matin."},
        {"medium", "Je te rappelle lundi matin."},
        {"strong", "Je te rappelle lundi matin."},
        {"", "Je te rappelle lundi matin."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rules::cleanupExampleOutput(QString::fromUtf8(c.level)), QString::fromUtf8(c.output))
            << c.level;
}

// The microphone row, with a sound server that the test fills.
class MicRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeAudioSources>();
        server = owned.get();
        platform::AudioSources::install(std::move(owned));
        // Three inputs: built-in, USB (made the default below) and Bluetooth, in that order.
        server->list = {FakeAudioSources::mic(1, QStringLiteral("internal"), QStringLiteral("Micro interne"),
                            AudioTransport::BuiltIn),
            FakeAudioSources::mic(2, QStringLiteral("usb"), QStringLiteral("Yeti")),
            FakeAudioSources::mic(
                3, QStringLiteral("bt"), QStringLiteral("AirPods"), AudioTransport::Bluetooth)};
        server->defaultName = QStringLiteral("usb");
    }
    // Uninstalls the fake so that later tests do not read it.
    void TearDown() override { platform::AudioSources::install(nullptr); }

    QList<AudioInputs::Input> inputs() const { return AudioInputs::list(); }

    FakeAudioSources *server = nullptr;
};

TEST_F(MicRowTest, NothingChosenNamesTheDefaultInput)
{
    // Nothing chosen: the help names the default, Yeti. The entries are the default plus three
    // inputs, 4 in all, with usb at index 2 after internal.
    EXPECT_EQ(rules::micHelp(QString(), inputs()), QStringLiteral("Nimbo écoute Yeti"));
    const QList<rules::Option> entries = rules::micEntries(QString(), inputs());
    EXPECT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.first(), (rules::Option{QString(), QStringLiteral("Par défaut du système")}));
    EXPECT_EQ(entries[2], (rules::Option{QStringLiteral("usb"), QStringLiteral("Yeti")}));
}

TEST_F(MicRowTest, AChosenPresentMicIsNamedByItsStoredName)
{
    Prefs::d().setValue(QStringLiteral("micUID"), QStringLiteral("internal"));
    Prefs::d().setValue(QStringLiteral("micName"), QStringLiteral("Micro interne"));
    EXPECT_EQ(
        rules::micHelp(QStringLiteral("internal"), inputs()), QStringLiteral("Nimbo écoute Micro interne"));
    // A present choice adds no unplugged entry, so the count stays 4.
    EXPECT_EQ(rules::micEntries(QStringLiteral("internal"), inputs()).size(), 4) << "no unplugged entry";
}

TEST_F(MicRowTest, AnUnpluggedChoiceStaysInThePickerAndTheDefaultStandsIn)
{
    Prefs::d().setValue(QStringLiteral("micUID"), QStringLiteral("rode"));
    Prefs::d().setValue(QStringLiteral("micName"), QStringLiteral("Rode NT"));
    // A stored id that is not on the server counts as unplugged. The default input stands in for
    // it and the help says so.
    EXPECT_TRUE(rules::micUnplugged(QStringLiteral("rode"), inputs()));
    EXPECT_EQ(rules::micHelp(QStringLiteral("rode"), inputs()),
        QStringLiteral("Débranché : Nimbo écoute Yeti en attendant"));
    const QList<rules::Option> entries = rules::micEntries(QStringLiteral("rode"), inputs());
    // The unplugged choice makes 5 entries. It sits right after the default, labelled with its
    // stored name and "(débranché)".
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[1], (rules::Option{QStringLiteral("rode"), QStringLiteral("Rode NT (débranché)")}));

    // With no stored name, the unplugged entry falls back to a generic label.
    Prefs::d().setValue(QStringLiteral("micName"), QString());
    EXPECT_EQ(rules::micEntries(QStringLiteral("rode"), inputs())[1].label,
        QStringLiteral("Micro choisi (débranché)"));
}

TEST_F(MicRowTest, ABluetoothDefaultIsReplacedByTheBuiltInMic)
{
    // With a Bluetooth default, the help names the built-in mic as the one used and says why.
    server->defaultName = QStringLiteral("bt");
    EXPECT_EQ(rules::micHelp(QString(), inputs()),
        QStringLiteral("Casque Bluetooth : Nimbo écoute Micro interne, ton casque garde sa qualité"));
}

TEST_F(MicRowTest, ChoosingStoresTheNameBesideTheIdentifier)
{
    const QVariantList list{QVariantMap{
        {QStringLiteral("id"), QStringLiteral("usb")}, {QStringLiteral("name"), QStringLiteral("Yeti")}}};
    // Looks the id up in the given list and stores that entry's name. An empty id, the system
    // default, stores an empty name.
    SettingsDictation::storeMicName(QStringLiteral("usb"), list);
    EXPECT_EQ(Prefs::d().text(QStringLiteral("micName")), QStringLiteral("Yeti"));
    SettingsDictation::storeMicName(QString(), list);
    EXPECT_EQ(Prefs::d().text(QStringLiteral("micName")), QString())
        << "the system default stores an empty name";
}

// The on-device row for each switch position and model state.
struct LocalCase {
    bool on;
    // nullopt stands for no model at all and reads as unavailable, like Unsupported.
    std::optional<State> state;
    double fraction;
    rules::LocalRow row;
};

class LocalRowTest : public ::testing::TestWithParam<LocalCase> { };

TEST_P(LocalRowTest, ShowsTheModelsState)
{
    const LocalCase &c = GetParam();
    // The expected help is streamed, so a failing case shows which row it was.
    EXPECT_EQ(rules::localRow(c.on, c.state, c.fraction), c.row) << c.row.help.toStdString();
}

// The download says its megabytes once the hub has announced the size, and why it failed.
TEST(LocalRowDownload, SaysItsMegabytesAndTheCauseOfAFailure)
{
    // With the size announced, 0.42 × 650,000,000 bytes gives 273,000,000, shown as "273 Mo sur
    // 650 Mo", so one Mo here is 10^6 bytes.
    const rules::LocalDownload announced{650'000'000, {}};
    EXPECT_EQ(rules::localRow(true, State::Downloading, 0.42, announced).help,
        QStringLiteral("Téléchargement 42 % (273 Mo sur 650 Mo) : en ligne en attendant"));
    const struct {
        QString failure;
        QString help;
    } failures[] = {
        {QStringLiteral("pas de connexion au dépôt de modèles, vérifie ta connexion à internet"),
            QStringLiteral("Téléchargement raté, pas de connexion au dépôt de modèles, vérifie ta connexion "
                           "à internet : en ligne en attendant")},
        {QStringLiteral("Le dépôt de modèles a refusé (erreur 403)."),
            QStringLiteral("Téléchargement raté, le dépôt de modèles a refusé (erreur 403) : en ligne en "
                           "attendant")},
        {QStringLiteral("disque plein, il faut 650 Mo de libre"),
            QStringLiteral(
                "Téléchargement raté, disque plein, il faut 650 Mo de libre : en ligne en attendant")},
        {QStringLiteral(" "), QStringLiteral("Téléchargement raté : en ligne en attendant")},
    };
    // The failure text has its first letter lowered and its final stop dropped. A blank failure
    // leaves no cause, only "Téléchargement raté".
    for (const auto &one : failures)
        EXPECT_EQ(rules::localRow(true, State::Failed, 0, {0, one.failure}).help, one.help);

    // With this computer's own backend standing for the online service, nothing goes online
    // in the meantime: the row says so rather than promise it.
    const rules::LocalDownload here{
        650'000'000, QStringLiteral("disque plein, il faut 650 Mo de libre"), true};
    // The suffix used in waiting states when no online service can stand in for the model.
    const QString none
        = QStringLiteral(" : pas de dictée avant la fin, cet ordinateur n'a pas d'autre modèle");
    EXPECT_EQ(rules::localRow(true, State::Downloading, 0.42, here).help,
        QStringLiteral("Téléchargement 42 % (273 Mo sur 650 Mo)") + none);
    EXPECT_EQ(rules::localRow(true, State::Failed, 0, here).help,
        QStringLiteral(
            "Téléchargement raté, disque plein, il faut 650 Mo de libre : pas de dictée sans modèle"));
    EXPECT_EQ(rules::localRow(true, State::Waiting, 0, here).help, QStringLiteral("Pas encore prêt") + none);
}

// The text for a supported model with the switch off, whatever the model is doing.
const QString off = QStringLiteral("Coupé : ta voix part en ligne, c'est plus rapide et mieux écrit");
const QString unavailable = QStringLiteral("Indisponible sur cet ordinateur");

// Downloading at 0.999 shows 99 %, since the percent is truncated, while the row keeps 0.999. A
// NaN fraction shows 0 % and stores 0. The fraction is kept only while on and downloading. The
// first boolean is true only when on and Ready, the second only when on and Failed, the third only
// when on and Downloading. The last field is false only in the unavailable cases.
INSTANTIATE_TEST_SUITE_P(States, LocalRowTest,
    ::testing::Values(LocalCase{false, State::Unsupported, 0, {unavailable, false, false, false, 0, false}},
        LocalCase{true, State::Unsupported, 0, {unavailable, false, false, false, 0, false}},
        LocalCase{true, std::nullopt, 0, {unavailable, false, false, false, 0, false}},
        LocalCase{false, State::Ready, 0, {off, false, false, false, 0, true}},
        LocalCase{false, State::Downloading, 0.5, {off, false, false, false, 0, true}},
        LocalCase{false, State::Failed, 0, {off, false, false, false, 0, true}},
        LocalCase{true, State::Downloading, 0,
            {QStringLiteral("Téléchargement 0 % (650 Mo) : en ligne en attendant"), false, false, true, 0,
                true}},
        LocalCase{true, State::Downloading, 0.999,
            {QStringLiteral("Téléchargement 99 % (650 Mo) : en ligne en attendant"), false, false, true,
                0.999, true}},
        LocalCase{true, State::Downloading, std::numeric_limits<double>::quiet_NaN(),
            {QStringLiteral("Téléchargement 0 % (650 Mo) : en ligne en attendant"), false, false, true, 0,
                true}},
        LocalCase{true, State::Failed, 0,
            {QStringLiteral("Téléchargement raté : en ligne en attendant"), false, true, false, 0, true}},
        LocalCase{true, State::Waiting, 0,
            {QStringLiteral("Pas encore prêt : en ligne en attendant"), false, false, false, 0, true}},
        LocalCase{true, State::Loading, 0,
            {QStringLiteral("Préparation, quelques minutes la première fois : en ligne en attendant"), false,
                false, false, 0, true}},
        LocalCase{true, State::Ready, 0,
            {QStringLiteral("Allumé : ta voix reste sur cet ordinateur. Seul le texte part en ligne, pour le "
                            "nettoyer ou le "
                            "traduire"),
                true, false, false, 0, true}}));

TEST(LocalRow, PercentNeverFails)
{
    // Infinity and negatives give 0, values above one cap at 100, and 0.42 gives 42, so the text
    // never shows an impossible percent.
    EXPECT_EQ(rules::downloadPercent(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(rules::downloadPercent(-0.5), 0);
    EXPECT_EQ(rules::downloadPercent(1.7), 100);
    EXPECT_EQ(rules::downloadPercent(0.42), 42);
}

TEST(LocalSwitch, TurningOnStartsTheModelTurningOffLeavesIt)
{
    FakeLocalWhisper model;
    // Turning on starts the model once; turning off does not start it again.
    SettingsDictation::localSwitched(true, &model);
    SettingsDictation::localSwitched(false, &model);
    EXPECT_EQ(model.starts, 1);
    SettingsDictation::retryLocal(&model);
    EXPECT_EQ(model.retries, 1);
    // With a null model, switching is a no-op. A failed model makes the map-shaped row offer
    // retry.
    SettingsDictation::localSwitched(true, nullptr); // no model: nothing to start, nothing fails
    model.current = State::Failed;
    EXPECT_TRUE(SettingsDictation::localRow(true, &model).value(QStringLiteral("retry")).toBool());
}

} // namespace
