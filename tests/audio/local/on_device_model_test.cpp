// Preparing the on-device model: download from a fake model hub on 127.0.0.1, verification,
// marker, loading through a fake engine, retry, waiting for readiness.
#include "audio/local/on_device_model.h"

#include "audio/local/model_files.h"
#include "fake_model_hub.h"
#include "fakes/fake_speech_engine.h"
#include "local_test_support.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "synthetic/synthetic_model.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

using audio::local::OnDeviceModel;
using State = LocalWhisper::State;

namespace {

namespace files = audio::local::model_files;

// One observation per stateChanged signal: the state and download fraction read at that moment;
// the defaulted equality lets tests compare whole recorded sequences at once.
struct Seen {
    State state;
    double fraction;
    friend bool operator==(const Seen &, const Seen &) = default;
};

class ModelPreparation : public ::testing::Test {
protected:
    ModelPreparation()
    {
        qputenv("PL_WHISPER_VARIANT", "tiny");
        Prefs::d().setValue(QStringLiteral("modelHub"), hub.url().toString());
        // All members are initialized before the constructor body runs, so `bytes` already holds
        // the synthetic model here.
        hub.serve(QStringLiteral("tiny"), {bytes});
    }
    // The variant is unset so that tests that switch it to "base", a path, or nothing do not carry
    // it into the next test.
    ~ModelPreparation() override { qunsetenv("PL_WHISPER_VARIANT"); }

    std::unique_ptr<OnDeviceModel> makeModel()
    {
        auto made = std::make_unique<OnDeviceModel>(loader);
        // The model itself is the connection's context, so the connection ends when the model is
        // destroyed; `seen` lives in the fixture and outlives every model a test makes, including
        // the second model in two-run tests.
        QObject::connect(made.get(), &LocalWhisper::stateChanged, made.get(), [this, m = made.get()] {
            seen.push_back({m->state(), m->fraction()});
        });
        return made;
    }

    bool settles(OnDeviceModel &m)
    {
        // Spins the event loop until preparation is over, whatever state it ends in; tests assert
        // on the returned flag before reading the state.
        return local_test::spinUntil([&] { return !m.preparing(); });
    }

    QString folder() const { return files::variantDir(QStringLiteral("tiny")); }
    // The same as the user knows it, which the marker keeps for the next run.
    static QString knownFolder()
    {
        // Built from XDG_DATA_HOME by hand rather than through model_files, so the marker is
        // checked against the literal path and not against the library's own answer.
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio/models/tiny");
    }
    QString modelFile() const { return folder() + QStringLiteral("/ggml-tiny.bin"); }
    // ASSERT_* in a void helper returns only from the helper, so the calling test goes on after a
    // failed mkpath or open; gtest still records the failure.
    void writeModelFile(const QByteArray &content) const
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(modelFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray marker() const
    {
        QFile file(files::markerPath(QStringLiteral("tiny")));
        // A missing marker gives an empty array, which never equals knownFolder().
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A small model file in whisper.cpp's format, as the hub would serve one.
    static QByteArray syntheticModel()
    {
        // A default recipe, so every test here downloads the same bytes.
        const std::vector<std::byte> file = speech::synthetic::modelBytes(speech::synthetic::ModelRecipe{});
        return QByteArray(reinterpret_cast<const char *>(file.data()), qsizetype(file.size()));
    }

    QByteArray bytes = syntheticModel();
    FakeModelHub hub;
    std::shared_ptr<fakes::FakeEngineLoader> loader = std::make_shared<fakes::FakeEngineLoader>();
    std::vector<Seen> seen;
};

TEST_F(ModelPreparation, FirstStartDownloadsWithRisingHundredthsThenLoads)
{
    // Each load sleeps 20 ms, which is what makes loadSeconds() at least 0.02 below.
    loader->during = [](const QString &) { QThread::msleep(20); };
    auto model = makeModel();
    EXPECT_EQ(model->state(), State::Waiting);

    model->start();
    ASSERT_TRUE(settles(*model));

    ASSERT_EQ(model->state(), State::Ready) << model->message().toStdString();
    // At least one Downloading entry, then Loading, then Ready.
    ASSERT_GE(seen.size(), 3U);
    EXPECT_EQ(seen.front(), (Seen{State::Downloading, 0}));
    EXPECT_EQ(seen[seen.size() - 2].state, State::Loading);
    EXPECT_EQ(seen.back().state, State::Ready);
    double last = -1;
    // Walks every entry except the last two. Each must be Downloading, strictly above the previous
    // one (starting below 0 lets a first fraction of 0 pass), at most 1.0, and a whole number of
    // hundredths: 0.37 passes, 0.375 fails.
    for (size_t i = 0; i + 2 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].state, State::Downloading);
        EXPECT_GT(seen[i].fraction, last) << "only rising";
        EXPECT_NEAR(seen[i].fraction * 100, std::round(seen[i].fraction * 100), 1e-9) << "whole hundredths";
        EXPECT_LE(seen[i].fraction, 1.0);
        last = seen[i].fraction;
    }
    // The marker's whole content is the UTF-8 folder path, with no trailing newline.
    EXPECT_EQ(marker(), knownFolder().toUtf8()) << "the folder's path, no line break";
    EXPECT_EQ(loader->files(), QStringList{modelFile()});
    EXPECT_GE(model->loadSeconds(), 0.02);
    // diskSize() is static and must equal the byte count the hub served.
    EXPECT_EQ(LocalWhisper::diskSize(), bytes.size());
}

TEST_F(ModelPreparation, SecondRunLoadsWithoutAskingTheHub)
{
    auto first = makeModel();
    first->start();
    ASSERT_TRUE(settles(*first));
    ASSERT_EQ(first->state(), State::Ready);
    // The first model is destroyed before the second is made, and `before` is taken only
    // afterwards, so any request counted after it belongs to the second run.
    first.reset();
    const int before = hub.requests();
    seen.clear();

    auto second = makeModel();
    second->start();
    ASSERT_TRUE(settles(*second));

    EXPECT_EQ(second->state(), State::Ready);
    EXPECT_EQ(hub.requests(), before) << "no request at all";
    // Only Loading then Ready, both at fraction 0: the marker alone lets the second run skip
    // Downloading.
    EXPECT_EQ(seen, (std::vector<Seen>{{State::Loading, 0}, {State::Ready, 0}}));
}

TEST_F(ModelPreparation, DeletedModelFileDownloadsAgain)
{
    auto first = makeModel();
    first->start();
    ASSERT_TRUE(settles(*first));
    // The marker stays while the model file goes; the second run must not trust the marker alone.
    ASSERT_TRUE(QFile::remove(modelFile()));

    auto second = makeModel();
    second->start();
    ASSERT_TRUE(settles(*second));

    EXPECT_EQ(second->state(), State::Ready);
    // Two downloads: the first run's and this re-download.
    EXPECT_EQ(hub.downloads(QStringLiteral("tiny")), 2);
    QFile file(modelFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(ModelPreparation, BadDownloadsNeverBecomeReadyNorLeaveAMarker)
{
    FakeModelHub::Model wrongHash{bytes};
    // The hub announces a 64-character checksum that differs from the checksum of the served
    // bytes.
    wrongHash.announcedSha = QByteArray(64, 'c');
    FakeModelHub::Model truncated{bytes};
    truncated.truncateAt = 1000;
    // Both cases share one fixture and one loader, so `loader->files()` staying empty proves that
    // neither bad download was handed to the engine.
    for (const auto &[label, served] :
        {std::pair{"wrong hash", wrongHash}, std::pair{"truncated", truncated}}) {
        hub.serve(QStringLiteral("tiny"), served);
        auto model = makeModel();
        model->start();
        ASSERT_TRUE(settles(*model)) << label;

        EXPECT_EQ(model->state(), State::Failed) << label;
        EXPECT_FALSE(model->message().isEmpty()) << label;
        EXPECT_FALSE(QFile::exists(files::markerPath(QStringLiteral("tiny")))) << label;
        EXPECT_FALSE(QFile::exists(modelFile())) << label;
        EXPECT_TRUE(loader->files().isEmpty()) << label;
        // value_or(true) turns a wait that produced no answer into a failed expectation; the check
        // passes only when waitUntilReady answers false within 5 s.
        EXPECT_FALSE(local_test::finish(model->waitUntilReady(5)).value_or(true)) << label;
    }
}

TEST_F(ModelPreparation, EngineThatCannotLoadTheFileFails)
{
    loader->failure = QStringLiteral("Fichier de modèle illisible");
    auto model = makeModel();
    model->start();
    ASSERT_TRUE(settles(*model));
    EXPECT_EQ(model->state(), State::Failed);
    // The loader's failure text becomes the model's message unchanged.
    EXPECT_EQ(model->message(), QStringLiteral("Fichier de modèle illisible"));
}

// A model file put by hand where the download would land is taken without asking the hub;
// loading it is its check, and once it loads it counts as installed (the marker is written),
// so this computer's own backend finds it too.
TEST_F(ModelPreparation, AModelFilePutInPlaceByHandLoadsWithoutDownloading)
{
    writeModelFile(bytes);
    // A file present on disk is not yet installed; only a successful load makes it so.
    ASSERT_FALSE(files::installedFile(QStringLiteral("tiny"))) << "not installed before it loads";
    auto model = makeModel();
    model->start();
    ASSERT_TRUE(settles(*model));

    EXPECT_EQ(model->state(), State::Ready) << model->message().toStdString();
    EXPECT_EQ(hub.requests(), 0);
    // Exactly Loading then Ready, with no Downloading and no request to the hub.
    EXPECT_EQ(seen, (std::vector<Seen>{{State::Loading, 0}, {State::Ready, 0}}));
    EXPECT_EQ(loader->files(), QStringList{modelFile()});
    EXPECT_EQ(marker(), knownFolder().toUtf8());
    EXPECT_EQ(files::installedFile(QStringLiteral("tiny")), modelFile());
}

// A hand-placed file that does not load is named in the failure, is not downloaded over,
// and never counts as installed.
TEST_F(ModelPreparation, AHandPlacedFileThatDoesNotLoadIsNamedAndStaysUninstalled)
{
    loader->failure = QStringLiteral("Fichier de modèle illisible");
    // 1000 bytes of 'x' in place of a model; the loader is also set to fail, so this file never
    // loads.
    writeModelFile(QByteArray(1000, 'x'));
    auto model = makeModel();
    model->start();
    ASSERT_TRUE(settles(*model));

    EXPECT_EQ(model->state(), State::Failed);
    // The engine's text appears with its first letter lowered ("Fichier…" becomes "fichier…")
    // after the file's shown path.
    EXPECT_EQ(model->message(),
        QStringLiteral("Le fichier ") + files::shownPath(modelFile())
            + QStringLiteral(" ne se charge pas : fichier de modèle illisible"));
    EXPECT_TRUE(files::shownPath(modelFile()).startsWith(QStringLiteral("~/"))) << "the home folder as ~";
    EXPECT_EQ(hub.requests(), 0);
    EXPECT_FALSE(QFile::exists(files::markerPath(QStringLiteral("tiny"))));
    // placedFile still reports the hand-placed file even though it is neither installed nor
    // downloaded over.
    EXPECT_EQ(files::placedFile(QStringLiteral("tiny")), modelFile()) << "left for the user to replace";
}

TEST_F(ModelPreparation, ProgramEngineLoadsTheDownloadedModelAndRefusesOtherBytes)
{
    // The synthetic model in whisper.cpp's format loads and transcribes with the program's
    // own engine; bytes that are no model end in "failed" with the engine's words.
    {
        // The real engine loader, not the fake: the model is not made through makeModel, so
        // nothing is recorded in `seen`.
        OnDeviceModel model(audio::local::defaultEngineLoader());
        model.start();
        ASSERT_TRUE(settles(model));
        ASSERT_EQ(model.state(), State::Ready) << model.message().toStdString();
        const QString take
            = local_test::writeWav(files::modelsDir() + QStringLiteral("/take.wav"), 16000, 1, 16000);
        // A 60 s limit, since the real engine is slower than the fake.
        const auto text = local_test::finish(model.transcribe(take), std::chrono::seconds(60));
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(text->ok()) << text->failure().message.toStdString();
    }
    qputenv("PL_WHISPER_VARIANT", "base");
    // 100,000 arbitrary bytes served as "base"; the real engine must refuse them with a message.
    hub.serve(QStringLiteral("base"), {FakeModelHub::someBytes(100'000)});
    OnDeviceModel model(audio::local::defaultEngineLoader());
    model.start();
    ASSERT_TRUE(settles(model));
    EXPECT_EQ(model.state(), State::Failed);
    EXPECT_FALSE(model.message().isEmpty());
}

TEST_F(ModelPreparation, StartTwiceRunsOnePreparationAndReadyIgnoresStart)
{
    auto model = makeModel();
    model->start();
    // The second start while preparing is ignored: one download and one load in all.
    model->start();
    ASSERT_TRUE(settles(*model));
    ASSERT_EQ(model->state(), State::Ready);
    // Start on a Ready model does nothing, so preparing() stays false.
    model->start();
    EXPECT_FALSE(model->preparing());
    EXPECT_EQ(hub.downloads(QStringLiteral("tiny")), 1);
    EXPECT_EQ(loader->files().size(), 1);
}

TEST_F(ModelPreparation, RetryWhileDownloadingCancelsAndStartsOver)
{
    auto model = makeModel();
    hub.server().hold();
    model->start();
    // Confirms the download request has reached the held hub, so the retry below lands during
    // Downloading.
    ASSERT_TRUE(hub.server().waitForRequests(FakeModelHub::hubPath(QStringLiteral("tiny")), 1));
    ASSERT_EQ(model->state(), State::Downloading);

    model->retry();
    hub.server().release();
    ASSERT_TRUE(settles(*model));
    // Give the cancelled run's late ending a chance to interfere.
    local_test::spinUntil([] { return false; }, std::chrono::milliseconds(100));

    EXPECT_EQ(model->state(), State::Ready);
    EXPECT_EQ(loader->files().size(), 1);
    // Retry must pass through Waiting at fraction 0; nothing after it may be Failed, so the
    // cancelled download's ending reports no failure.
    const auto waiting = std::find(seen.begin(), seen.end(), Seen{State::Waiting, 0});
    ASSERT_NE(waiting, seen.end());
    for (auto it = waiting + 1; it != seen.end(); ++it)
        EXPECT_NE(it->state, State::Failed);
}

TEST_F(ModelPreparation, RetryWhileLoadingKeepsOnlyTheNewLoad)
{
    QSemaphore firstLoad;
    std::atomic_int loads = 0;
    // Only the first load blocks on the semaphore (fetch_add returns the old count, 0 only once);
    // the load started by retry goes through.
    loader->during = [&](const QString &) {
        if (loads.fetch_add(1) == 0)
            firstLoad.acquire();
    };
    auto model = makeModel();
    model->start();
    // loads == 1 means the first load has started and is now blocked.
    ASSERT_TRUE(local_test::spinUntil([&] { return loads.load() == 1; }));
    EXPECT_EQ(model->state(), State::Loading);

    model->retry();
    ASSERT_TRUE(settles(*model));
    EXPECT_EQ(model->state(), State::Ready);
    const size_t after = seen.size();
    // Lets the abandoned first load finish; the 100 ms spin gives it time to emit, and the
    // recorded size must not grow.
    firstLoad.release();
    local_test::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(seen.size(), after) << "the cancelled load changes nothing";
    EXPECT_EQ(model->state(), State::Ready);
}

TEST_F(ModelPreparation, UnsupportedMachineNeverPrepares)
{
    // With runs false the model is Unsupported from construction, and start and retry both leave
    // it idle.
    loader->runs = false;
    auto model = makeModel();
    EXPECT_EQ(model->state(), State::Unsupported);
    model->start();
    model->retry();
    EXPECT_FALSE(model->preparing());
    EXPECT_EQ(hub.requests(), 0);
    // waitUntilReady answers false at once instead of waiting or preparing.
    EXPECT_EQ(local_test::finish(model->waitUntilReady(5)), std::optional(false));
}

TEST_F(ModelPreparation, UnknownVariantOrInsecureHubFailsWithoutTraffic)
{
    // A variant made of parent-directory steps must fail without writing a marker outside
    // modelsDir().
    qputenv("PL_WHISPER_VARIANT", "../../secret");
    auto model = makeModel();
    model->start();
    ASSERT_TRUE(settles(*model));
    EXPECT_EQ(model->state(), State::Failed);
    EXPECT_FALSE(QFile::exists(files::modelsDir() + QStringLiteral("/../../secret.ok")));

    qputenv("PL_WHISPER_VARIANT", "tiny");
    // A plain-http hub must fail even with a valid variant, and no request may reach the fake hub.
    Prefs::d().setValue(QStringLiteral("modelHub"), QStringLiteral("http://hub.invalid"));
    model->retry();
    ASSERT_TRUE(settles(*model));
    EXPECT_EQ(model->state(), State::Failed);
    EXPECT_EQ(hub.requests(), 0);
}

TEST_F(ModelPreparation, DefaultVariantDownloadsTheTurboFileIntoItsOwnFolder)
{
    // With no variant in the environment the default is used; the hub serves it under
    // "large-v3-turbo-q5_0".
    qunsetenv("PL_WHISPER_VARIANT");
    hub.serve(QStringLiteral("large-v3-turbo-q5_0"), {bytes});
    auto model = makeModel();
    model->start();
    ASSERT_TRUE(settles(*model));
    ASSERT_EQ(model->state(), State::Ready) << model->message().toStdString();
    const QString variant = QStringLiteral("openai_whisper-large-v3-v20240930_turbo_632MB");
    EXPECT_EQ(loader->files(),
        QStringList{files::variantDir(variant) + QStringLiteral("/ggml-large-v3-turbo-q5_0.bin")});
    // The marker sits in modelsDir() as the variant name plus ".ok".
    EXPECT_TRUE(QFile::exists(files::modelsDir() + u'/' + variant + QStringLiteral(".ok")));
}

TEST_F(ModelPreparation, WaitUntilReadyStartsAWaitingModelAndSeesItReady)
{
    auto model = makeModel();
    // waitUntilReady starts a Waiting model by itself and answers true once it is Ready.
    EXPECT_EQ(local_test::finish(model->waitUntilReady(10)), std::optional(true));
    EXPECT_EQ(model->state(), State::Ready);
}

TEST_F(ModelPreparation, WaitUntilReadyDoesNotRestartAFailedModel)
{
    loader->failure = QStringLiteral("non");
    auto model = makeModel();
    model->start();
    ASSERT_TRUE(settles(*model));
    ASSERT_EQ(model->state(), State::Failed);
    // The loader would now succeed, yet waitUntilReady must not start a second load;
    // files().size() stays 1.
    loader->failure.reset();

    EXPECT_EQ(local_test::finish(model->waitUntilReady(10)), std::optional(false));
    EXPECT_FALSE(model->preparing());
    EXPECT_EQ(loader->files().size(), 1);
}

TEST_F(ModelPreparation, WaitUntilReadyGivesUpAtItsDeadline)
{
    hub.server().hold();
    auto model = makeModel();
    QElapsedTimer clock;
    clock.start();
    // With the hub held, the 0.3 s deadline passes first; 290 ms leaves 10 ms of slack for timer
    // rounding.
    EXPECT_EQ(local_test::finish(model->waitUntilReady(0.3)), std::optional(false));
    EXPECT_GE(clock.elapsed(), 290);
    hub.server().release();
    // Lets the held download end and the model settle before the fixture is torn down.
    settles(*model);
}

} // namespace
