// The dictation road end to end, over real components: the real key listener sees right Ctrl
// held through XTest on a private X server, the microphone of a private PulseAudio daemon
// hears French speech while it is held, the scripted relay on 127.0.0.1 answers, and the text
// lands in the project's test application, read and pasted through AT-SPI, the clipboard and
// XTest. A second road has the relay down and the on-device model (a synthetic model file
// loaded by a fake engine) ready.
#include "road_rig.h"

#include "app/delegate/app_delegate.h"
#include "audio/local/model_files.h"
#include "audio/local/on_device_model.h"
#include "platform/folders.h"
#include "store/stats.h"
#include "store/store.h"

#include "fakes/fake_speech_engine.h"
#include "synthetic/synthetic_model.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using fakes::FakeRelay;
using Kind = OverlayPhase::Kind;
using road_test::RoadRig;
using road_test::spinUntil;

std::mutex loggedMutex;
QStringList logged;

void keepLines(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard lock(loggedMutex);
    logged.append(message);
}

class DictationEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fifos = new QTemporaryDir(QStringLiteral("/tmp/parlio-road-XXXXXX"));
        pulse = new test_support::PrivatePulse({road_test::microphoneModule(fifos->path())});
    }
    static void TearDownTestSuite()
    {
        delete pulse;
        delete fifos;
    }

    void SetUp() override
    {
        {
            std::lock_guard lock(loggedMutex);
            logged.clear();
        }
        previous = qInstallMessageHandler(keepLines);
        rig = std::make_unique<RoadRig>(*pulse, fifos->path());
    }
    void TearDown() override
    {
        rig.reset();
        qInstallMessageHandler(previous);
        qunsetenv("PL_WHISPER_VARIANT");
    }

    // The relay hears `heard` in any audio and cleans it up into `cleaned`.
    void answer(const QString &heard, const QString &cleaned)
    {
        rig->relay().handle([=](const fakes::RecordedRequest &request) {
            if (request.header(QByteArrayLiteral("content-type")).startsWith("multipart/"))
                return FakeRelay::text(heard);
            return FakeRelay::text(cleaned);
        });
    }

    // Every phase the pill shows from now on.
    void followPhases()
    {
        QObject::connect(&rig->delegate().overlayModel(), &OverlayModel::phaseChanged, &rig->delegate(),
            [this](const OverlayPhase &phase) { phases.append(phase.kind()); });
    }

    static QStringList lines()
    {
        std::lock_guard lock(loggedMutex);
        return logged;
    }

    static QString dataFile(const char *name)
    {
        return platform::folders::supportDir() + u'/' + QLatin1String(name);
    }

    static inline QTemporaryDir *fifos = nullptr;
    static inline test_support::PrivatePulse *pulse = nullptr;
    std::unique_ptr<RoadRig> rig;
    QList<Kind> phases;
    QtMessageHandler previous = nullptr;
};

TEST_F(DictationEndToEnd, HeldKeyAndSpeechBecomeTheCleanedTextInTheFieldWithTheSoundMutedMeanwhile)
{
    ASSERT_EQ(rig->start(), QString());
    const QString text = QStringLiteral("Bonjour à tous, ceci est un essai.");
    answer(QStringLiteral("bonjour à tous ceci est un essai"), text);
    followPhases();
    const QString copied = QStringLiteral("ce que j'avais copié");
    ASSERT_TRUE(rig->target().command(QStringLiteral("clipboard-text ") + copied));
    ASSERT_EQ(rig->outputMuted(), false);

    std::optional<bool> mutedWhileHeld;
    QElapsedTimer held;
    held.start();
    // Halfway through the hold the sound is muted and half a second of speech has been heard;
    // on a loaded machine either may come late, so the hold waits for them.
    const auto halfway = [&] {
        mutedWhileHeld = spinUntil([&] { return rig->outputMuted() == true; }, 5000);
        spinUntil([&] { return rig->delegate().recorder().pcm(0, 1 << 20).size() >= 8000; }, 5000);
    };
    ASSERT_TRUE(rig->dictate(1.2, halfway));
    // The take ends when the delegate has handled the release, which a loaded machine delays.
    ASSERT_TRUE(
        spinUntil([&] { return rig->delegate().overlayModel().phase().kind() != Kind::listening; }, 3000));
    const double heldFor = double(held.elapsed()) / 1000.0;
    EXPECT_EQ(mutedWhileHeld, true);
    EXPECT_TRUE(spinUntil([&] { return rig->outputMuted() == false; }, 3000)) << "the sound comes back";

    ASSERT_TRUE(rig->fieldReads(text)) << rig->target().lines().join(u'\n').toStdString();
    ASSERT_TRUE(spinUntil([&] { return !rig->delegate().busy(); }));
    EXPECT_EQ(rig->target().editableText(), text);
    EXPECT_EQ(phases.mid(0, 3), (QList<Kind>{Kind::listening, Kind::thinking, Kind::done}));
    EXPECT_EQ(phases.count(Kind::done), 1);

    // The relay heard the take itself, then cleaned its words up.
    const QList<fakes::RecordedRequest> posts = rig->relay().posts();
    ASSERT_EQ(posts.size(), 2);
    EXPECT_GT(FakeRelay::field(posts.at(0), QStringLiteral("fichier")).size(), 2000);
    EXPECT_TRUE(posts.at(1)
                    .json()
                    .value(QStringLiteral("texte"))
                    .toString()
                    .contains(QStringLiteral("bonjour à tous ceci est un essai")));

    // The user's copy is back on the clipboard once the field has read the paste.
    std::optional<QString> clipboard;
    EXPECT_TRUE(spinUntil([&] { return (clipboard = rig->clipboardText()) == copied; }, 5000))
        << (clipboard ? clipboard->toStdString() : "(nothing)");

    // The history and the statistics on disk hold the dictation.
    Store::flush();
    ASSERT_EQ(Store::shared().items().size(), 1);
    const Dictation entry = Store::shared().items().first();
    EXPECT_EQ(entry.text, text);
    EXPECT_EQ(entry.raw, QStringLiteral("bonjour à tous ceci est un essai"));
    EXPECT_FALSE(entry.status.has_value());
    EXPECT_GE(entry.seconds, 1.2);
    ASSERT_TRUE(entry.audio.has_value());
    EXPECT_TRUE(Store::listAudio().contains(*entry.audio));
    // The take's duration runs from the press to the handling of the release, both inside
    // the test's own count.
    EXPECT_LE(entry.seconds, heldFor + 0.5);

    QFile history(dataFile("history.json"));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const QJsonArray stored = QJsonDocument::fromJson(history.readAll()).array();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).toObject().value(QStringLiteral("text")).toString(), text);

    const std::optional<Stats> stats = Stats::load(dataFile("stats.json"));
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->all.count, 1);
    EXPECT_EQ(stats->all.words, 7);
    EXPECT_EQ(stats->days.size(), 1);
}

TEST_F(DictationEndToEnd, WithTheRelayDownTheOnDeviceModelWritesTheText)
{
    // A synthetic model file installed as the on-device model, which a fake engine loads.
    qputenv("PL_WHISPER_VARIANT", "tiny");
    namespace files = audio::local::model_files;
    const QString folder = files::variantDir(QStringLiteral("tiny"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(speech::synthetic::writeModel(
        speech::synthetic::ModelRecipe{}, QString(folder + QStringLiteral("/ggml-tiny.bin")).toStdString()));
    ASSERT_TRUE(files::writeMarker(QStringLiteral("tiny"), folder));
    auto loader = std::make_shared<fakes::FakeEngineLoader>();
    const QString text = QStringLiteral("Le modèle de l'ordinateur a pris le relais.");
    loader->engine->answer = QList<audio::local::EngineResult>{{text, {}, QStringLiteral("fr")}};
    auto model = std::make_unique<audio::local::OnDeviceModel>(loader);
    audio::local::OnDeviceModel *local = model.get();
    rig->useLocalModel(std::move(model));
    ASSERT_EQ(rig->start(), QString());
    local->start();
    ASSERT_TRUE(spinUntil([&] { return local->state() == LocalWhisper::State::Ready; }, 10000))
        << local->message().toStdString();

    rig->relay().handle([](const fakes::RecordedRequest &) { return FakeRelay::failure(502); });
    ASSERT_TRUE(rig->dictate(1.0));
    EXPECT_TRUE(rig->fieldReads(text)) << rig->target().lines().join(u'\n').toStdString();
    ASSERT_TRUE(spinUntil([&] { return !rig->delegate().busy(); }));

    const QStringList said = lines().filter(QStringLiteral("Parlio : relais en échec ("));
    ASSERT_EQ(said.size(), 1) << lines().join(u'\n').toStdString();
    EXPECT_TRUE(said.first().endsWith(QStringLiteral("), repli sur l'ordinateur")))
        << said.first().toStdString();

    // The engine heard the take: about a second of 16 kHz samples.
    const std::vector<fakes::FakeSpeechEngine::Call> calls = loader->engine->calls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_NEAR(double(calls.front().samples), 16000.0, 5000.0);
    ASSERT_EQ(Store::shared().items().size(), 1);
    EXPECT_EQ(Store::shared().items().first().text, text);
}

} // namespace

// The text is pasted where nothing takes a paste (the test application's read-only field
// has the focus: a text field to the accessibility bus, which ignores Ctrl+V): nothing reads
// it. It stays on the clipboard, the pill says so instead of "done", and the log says it.
TEST_F(DictationEndToEnd, PasteNobodyReadSaysSoOnARealDesktop)
{
    ASSERT_EQ(rig->start(), QString());
    ASSERT_TRUE(rig->target().command(QStringLiteral("focus readonly")));
    const QString text = QStringLiteral("Bonjour à tous, ceci est un essai.");
    answer(QStringLiteral("bonjour à tous ceci est un essai"), text);
    followPhases();
    ASSERT_TRUE(rig->target().command(QStringLiteral("clipboard-text ce que j'avais copié")));

    ASSERT_TRUE(rig->dictate(1.2));
    const auto says = [&] {
        const OverlayPhase shown = rig->delegate().overlayModel().phase();
        return shown.kind() == Kind::info && shown.text().startsWith(QStringLiteral("Texte non collé"));
    };
    ASSERT_TRUE(spinUntil(says, 10000)) << lines().join(u'\n').toStdString();
    EXPECT_EQ(rig->delegate().overlayModel().phase().text(),
        QStringLiteral("Texte non collé : il remplace ton presse-papiers, colle-le avec Ctrl+V"));
    EXPECT_EQ(phases.count(Kind::done), 0);
    EXPECT_EQ(rig->target().editableText(), QString());
    EXPECT_EQ(rig->clipboardText(), text);
    Store::flush();
    ASSERT_EQ(Store::shared().items().size(), 1);
    EXPECT_EQ(Store::shared().items().first().text, text);
    EXPECT_TRUE(lines().contains(QStringLiteral("Parlio : rien n'a lu le texte collé, il reste dans le "
                                                "presse-papiers à la place de son contenu d'avant")))
        << lines().join(u'\n').toStdString();
}
