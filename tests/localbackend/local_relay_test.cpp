// The relay function of the local backend through the real relay client: a recording is
// transcribed by the on-device engine (a small synthetic model), and whatever needs the hosted
// language model or a missing model is refused in a way the client reports, never with a
// made-up text.
#include "local_backend_fixture.h"

#include "audio/local/speech_engine.h"
#include "audio/relay/relay.h"
#include "audio/transcriber.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"
#include "store/dictation.h"
#include "support/wait_task.h"
#include "synthetic/synthetic_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <numbers>
#include <thread>

namespace {

using namespace audio::local;

// The real engine, with every transcription it makes noted.
class RecordingLoader final : public EngineLoader {
public:
    struct Call {
        std::size_t samples = 0;
        DecodingOptions options;
        QList<EngineResult> results;
    };

    platform::Outcome<std::shared_ptr<Engine>, EngineFailure> load(
        const QString &modelFile, std::stop_token stop) override
    {
        auto loaded = real_.load(modelFile, stop);
        if (!loaded)
            return loaded.failure();
        return std::shared_ptr<Engine>(std::make_shared<Recording>(loaded.value(), this));
    }

    std::vector<Call> calls() const
    {
        std::lock_guard guard(lock_);
        return calls_;
    }

private:
    class Recording final : public Engine {
    public:
        Recording(std::shared_ptr<Engine> real, RecordingLoader *owner)
            : real_(std::move(real))
            , owner_(owner)
        {
        }
        const Tokenizer *tokenizer() const override { return real_->tokenizer(); }
        int maxTokenContext() const override { return real_->maxTokenContext(); }
        platform::Outcome<QList<EngineResult>, EngineFailure> transcribe(
            std::span<const float> samples, const DecodingOptions &options, std::stop_token stop) override
        {
            auto results = real_->transcribe(samples, options, stop);
            std::lock_guard guard(owner_->lock_);
            owner_->calls_.push_back(
                {samples.size(), options, results ? results.value() : QList<EngineResult>()});
            return results;
        }

    private:
        std::shared_ptr<Engine> real_;
        RecordingLoader *owner_;
    };

    SpeechEngineLoader real_;
    mutable std::mutex lock_;
    std::vector<Call> calls_;
};

QString syntheticModel()
{
    const QString path = test_support::tempHome() + QStringLiteral("/ggml-synthetic.bin");
    EXPECT_TRUE(speech::synthetic::writeModel(speech::synthetic::ModelRecipe{}, path.toStdString()));
    return path;
}

// A 48 kHz tone in an m4a file, the format the recorder writes.
QString recording(double seconds)
{
    const QString path = test_support::tempHome() + QStringLiteral("/parlio.m4a");
    const int rate = 48000;
    auto writer = platform::M4aWriter::create(path, rate, 1);
    EXPECT_TRUE(writer);
    std::vector<float> samples(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3F * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / rate));
    EXPECT_TRUE(writer->write(samples.data(), qsizetype(samples.size())));
    EXPECT_TRUE(writer->finish());
    return path;
}

} // namespace

TEST_F(LocalBackendFixture, ARecordingIsTranscribedByTheOnDeviceEngine)
{
    auto loader = std::make_shared<RecordingLoader>();
    startBackend(loader, syntheticModel());
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));

    const auto result = test_support::waitTask(Relay::transcribe(
        recording(1.0), QStringLiteral("fr"), QStringLiteral("Nimbo"), std::chrono::seconds(60)));

    ASSERT_TRUE(result.ok()) << result.failure().message().toStdString();
    const auto calls = loader->calls();
    ASSERT_EQ(calls.size(), 1U);
    // Resampled to the engine's 16 kHz (the AAC frames may add a little at either end).
    EXPECT_NEAR(double(calls[0].samples), 16000.0, 1600.0);
    EXPECT_EQ(calls[0].options.language, QStringLiteral("fr"));
    EXPECT_FALSE(calls[0].options.promptTokens.isEmpty());
    QStringList texts;
    for (const EngineResult &window : calls[0].results) {
        if (!window.text.trimmed().isEmpty())
            texts.append(window.text.trimmed());
    }
    EXPECT_EQ(result.value(), texts.join(QLatin1Char(' ')));
}

TEST_F(LocalBackendFixture, WithoutAModelTheRelayFailsAndTranscribesNothing)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));

    const auto result = test_support::waitTask(
        Relay::transcribe(recording(0.5), std::nullopt, std::nullopt, std::chrono::seconds(30)));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure(), RelayFailure::local(RelayFailure::LocalCause::NoModel));
    const QString noModel = QStringLiteral(
        "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les réglages");
    EXPECT_EQ(result.failure().message(), noModel);

    // Through the dictation's chain: the pill's flash and the tutorial's practice take say it
    // with what to do, never a service status or the advice to check the network.
    const auto chain = test_support::waitTask(Transcriber::transcribeReporting(recording(0.5), nullptr));
    ASSERT_FALSE(chain.ok());
    EXPECT_EQ(chain.failure().message(), noModel);
    EXPECT_EQ(chain.failure().practiceMessage(), QStringLiteral("Ça n'a pas marché. ") + noModel + u'.');
}

// Parlio may download its on-device model while the backend runs: the backend looks for it
// again at each transcription, and uses it once it is there.
TEST_F(LocalBackendFixture, AModelThatArrivesWhileTheBackendRunsIsUsed)
{
    const QString arriving = test_support::tempHome() + QStringLiteral("/models/ggml-later.bin");
    std::atomic<int> asked = 0; // the server's threads ask
    startBackend({}, {}, [&asked, arriving] {
        ++asked;
        return QFile::exists(arriving) ? arriving : QString();
    });
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));

    const auto before = test_support::waitTask(
        Relay::transcribe(recording(0.5), QStringLiteral("fr"), std::nullopt, std::chrono::seconds(30)));
    ASSERT_FALSE(before.ok());
    EXPECT_EQ(before.failure(), RelayFailure::local(RelayFailure::LocalCause::NoModel));

    speech::synthetic::ModelRecipe recipe;
    recipe.phrase = {" bonjour"};
    ASSERT_TRUE(QDir().mkpath(test_support::tempHome() + QStringLiteral("/models")));
    ASSERT_TRUE(speech::synthetic::writeModel(recipe, arriving.toStdString()));
    const auto after = test_support::waitTask(
        Relay::transcribe(recording(0.5), QStringLiteral("fr"), std::nullopt, std::chrono::seconds(60)));
    ASSERT_TRUE(after.ok()) << after.failure().message().toStdString();
    EXPECT_EQ(after.value(), QStringLiteral("bonjour"));
    // Found once, then kept.
    const int found = asked;
    ASSERT_TRUE(test_support::waitTask(
        Relay::transcribe(recording(0.5), QStringLiteral("fr"), std::nullopt, std::chrono::seconds(60)))
                    .ok());
    EXPECT_EQ(asked, found);
}

TEST_F(LocalBackendFixture, TextRequestsAreRefusedWithTheTextUnchanged)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    const RelayTextBody body{QStringLiteral("Nettoie"), QStringLiteral("euh bonjour"),
        QStringLiteral("rapide"), std::nullopt, QStringLiteral("low")};

    const auto result = test_support::waitTask(Relay::ask(body, std::chrono::seconds(10)));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure(), RelayFailure::hostedOnly());
}

TEST_F(LocalBackendFixture, TheRelayRefusesAnUnknownToken)
{
    QNetworkRequest request(Relay::address());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer forged");
    const BackendAnswer answer
        = QCoro::waitFor(Backend::send({request, QByteArrayLiteral("{}"), std::nullopt}));
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(Relay::decode(answer.status, answer.body).failure(), RelayFailure::notConnected());
}

namespace {

// A model whose load waits while `holdLoad` is set, and whose transcriptions run until they
// are stopped: what the backend does with a slow model and with a client that goes.
class StallingLoader final : public EngineLoader {
public:
    std::atomic<bool> holdLoad{false};
    std::atomic<bool> loadStarted{false};
    std::atomic<bool> transcribing{false};
    std::atomic<bool> stopSeen{false};
    std::atomic<bool> endNow{false};

    platform::Outcome<std::shared_ptr<Engine>, EngineFailure> load(
        const QString &, std::stop_token stop) override
    {
        loadStarted = true;
        while (holdLoad && !stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::shared_ptr<Engine>(std::make_shared<Stalling>(this));
    }

private:
    class Stalling final : public Engine {
    public:
        explicit Stalling(StallingLoader *owner)
            : owner_(owner)
        {
        }
        const Tokenizer *tokenizer() const override { return nullptr; }
        int maxTokenContext() const override { return 224; }
        platform::Outcome<QList<EngineResult>, EngineFailure> transcribe(
            std::span<const float>, const DecodingOptions &, std::stop_token stop) override
        {
            owner_->transcribing = true;
            for (int i = 0; i < 2000 && !stop.stop_requested() && !owner_->endNow; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            owner_->stopSeen = stop.stop_requested();
            return EngineFailure{QStringLiteral("arrêtée")};
        }

    private:
        StallingLoader *owner_;
    };
};

bool spinUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 1000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace

// Parlio gave up (its time limit, or the user's new take): the backend stops computing too.
TEST_F(LocalBackendFixture, TheBackendStopsATranscriptionWhoseClientHasGone)
{
    auto loader = std::make_shared<StallingLoader>();
    startBackend(loader, syntheticModel());
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));

    const auto result = test_support::waitTask(Relay::transcribe(
        recording(0.5), QStringLiteral("fr"), std::nullopt, std::chrono::milliseconds(800)));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(loader->transcribing);
    EXPECT_TRUE(spinUntil([&] { return loader->stopSeen.load(); }));
}

// A model of this computer too slow for Parlio's time limit is not blamed on the network: the
// pill says this computer is at work, and the failure names the model.
TEST_F(LocalBackendFixture, ASlowModelOnThisComputerIsNotBlamedOnTheNetwork)
{
    auto loader = std::make_shared<StallingLoader>();
    startBackend(loader, syntheticModel());
    // Parlio's data folder holds this computer's backend, as the run script makes it.
    ASSERT_TRUE(QDir().mkpath(platform::folders::supportDir() + QStringLiteral("/backend-local")));
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    EXPECT_TRUE(Transcriber::onThisComputer(nullptr));

    const auto result = test_support::waitTask(Relay::transcribe(
        recording(0.5), QStringLiteral("fr"), std::nullopt, std::chrono::milliseconds(800)));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure(), RelayFailure::local(RelayFailure::LocalCause::NoAnswer));
    EXPECT_EQ(result.failure().message(),
        QStringLiteral(
            "Le modèle de cet ordinateur n'a pas répondu à temps : réessaie avec une dictée plus courte"));
    EXPECT_FALSE(ChainFailure(result.failure()).practiceMessage().contains(QStringLiteral("internet")));
    EXPECT_TRUE(spinUntil([&] { return loader->stopSeen.load(); }));
}

// Sets an environment variable for as long as it lives, and puts back what was there.
class LocalRelayEnvironment {
public:
    LocalRelayEnvironment(const char *name, const QByteArray &value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , before_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~LocalRelayEnvironment()
    {
        if (had_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }
    LocalRelayEnvironment(const LocalRelayEnvironment &) = delete;
    LocalRelayEnvironment &operator=(const LocalRelayEnvironment &) = delete;

private:
    const char *name_;
    bool had_;
    QByteArray before_;
};

// This computer's backend not running (ended, or killed, while Parlio runs): nothing listens
// at its address and the connection is refused at once. The dictation says that the local
// service is not running and how it is brought back, never that the model took too long, and
// its history row keeps that sentence as a cause on this computer; the pill says the cause
// and where that advice is. Started by run.sh, starting run.sh again brings it back; at an
// address the user gave, run.sh starts nothing, so the address is named.
TEST_F(LocalBackendFixture, LocalServiceNotRunningIsSaidWithHowToStartIt)
{
    ASSERT_TRUE(QDir().mkpath(platform::folders::supportDir() + QStringLiteral("/backend-local")));
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    ASSERT_TRUE(account->state().isConnected());
    const quint16 port = backend->port();
    backend.reset();
    QTcpSocket knock;
    knock.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_FALSE(knock.waitForConnected(10000));
    ASSERT_EQ(knock.error(), QAbstractSocket::ConnectionRefusedError);
    const QString address = Backend::url().toDisplayString();
    ASSERT_TRUE(address.contains(QString::number(port)));

    const struct {
        const char *name;
        QByteArray byRun; // PARLIO_LOCAL_BACKEND_BY_RUN
        QByteArray url; // PARLIO_BACKEND_URL
        QString said;
    } cases[] = {
        {"started by run.sh", "1", address.toUtf8(),
            QStringLiteral(
                "Le service local de cet ordinateur ne tourne pas : quitte Parlio et relance-le avec "
                "./scripts/run.sh, qui démarre ce service")},
        {"the user's own address", QByteArray(), address.toUtf8(),
            QStringLiteral("Le service local de cet ordinateur ne tourne pas à ") + address
                + QStringLiteral(", l'adresse de PARLIO_BACKEND_URL : démarre-le à cette adresse, ou quitte "
                                 "Parlio et relance-le avec ./scripts/run.sh sans PARLIO_BACKEND_URL, qui "
                                 "démarre ce service")},
        {"the build's address", QByteArray(), QByteArray(),
            QStringLiteral("Le service local de cet ordinateur ne tourne pas à ") + address
                + QStringLiteral(
                    ", l'adresse choisie à la compilation de Parlio : démarre-le à cette adresse")},
    };
    // Whatever the advice, the pill says the cause and where the advice is, on one line of a
    // small screen.
    const QString brief = QStringLiteral(
        "Le service local de cet ordinateur ne tourne pas : l'historique dit comment le démarrer");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LocalRelayEnvironment byRun("PARLIO_LOCAL_BACKEND_BY_RUN", c.byRun);
        const LocalRelayEnvironment url("PARLIO_BACKEND_URL", c.url);
        const auto result = test_support::waitTask(
            Relay::transcribe(recording(0.5), QStringLiteral("fr"), std::nullopt, std::chrono::seconds(30)));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failure().message(), c.said);
        EXPECT_EQ(result.failure().pillMessage(), brief);
        EXPECT_TRUE(result.failure().onThisComputer());
    }

    // Through the dictation's chain: the pill, the practice take and the history row.
    const LocalRelayEnvironment byRun("PARLIO_LOCAL_BACKEND_BY_RUN", "1");
    const QString notRunning = cases[0].said;
    const auto chain = test_support::waitTask(Transcriber::transcribeReporting(recording(0.5), nullptr));
    ASSERT_FALSE(chain.ok());
    EXPECT_EQ(chain.failure().message(), notRunning);
    EXPECT_EQ(chain.failure().pillMessage(), brief);
    EXPECT_EQ(chain.failure().practiceMessage(), QStringLiteral("Ça n'a pas marché. ") + notRunning + u'.');
    Dictation record;
    record.date = QDateTime::currentDateTimeUtc();
    record.status = QStringLiteral("failed");
    chain.failure().writeInto(record);
    const std::optional<Dictation> kept = Dictation::fromJson(record.toJson());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->localCause, std::optional<bool>(true));
    EXPECT_EQ(kept->failedLabel(QDateTime::currentDateTime()), notRunning + u'.');
}

// A dictation made while another request loads the model is told so, not left to time out.
TEST_F(LocalBackendFixture, ARequestWhileTheModelLoadsIsToldSo)
{
    auto loader = std::make_shared<StallingLoader>();
    loader->holdLoad = true;
    startBackend(loader, syntheticModel());
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));

    auto first
        = Relay::transcribe(recording(0.5), QStringLiteral("fr"), std::nullopt, std::chrono::seconds(30));
    ASSERT_TRUE(spinUntil([&] { return loader->loadStarted.load(); }));
    const auto second = test_support::waitTask(
        Relay::transcribe(recording(0.5), QStringLiteral("fr"), std::nullopt, std::chrono::seconds(30)));
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.failure(), RelayFailure::local(RelayFailure::LocalCause::ModelLoading));
    loader->endNow = true;
    loader->holdLoad = false;
    test_support::waitTask(std::move(first));
}
