// The on-device model readied before the transcription checks: the progress lines by tens,
// and the one line on how the preparation ended.
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "audio/local/model_files.h"
#include "audio/local/on_device_model.h"
#include "audio/local_whisper.h"
#include "fakes/fake_speech_engine.h"
#include "platform/folders.h"

#include "support/printers.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A model that, once started, goes through the scripted states one every 20 ms.
class SteppingModel final : public LocalWhisper {
public:
    struct Step {
        // Fraction and message default to 0 and empty, so a step such as {State::Loading} needs
        // only its state.
        Step(State s, double f = 0, QString m = {})
            : state(s)
            , fraction(f)
            , message(std::move(m))
        {
        }
        State state;
        double fraction;
        QString message;
    };

    // The initial state becomes the current step with fraction 0 and no message; the scripted
    // steps begin only once start() is called.
    SteppingModel(State initial, std::vector<Step> steps)
        : current_{initial}
        , steps_(std::move(steps))
    {
    }

    State state() const override { return current_.state; }
    double fraction() const override { return current_.fraction; }
    QString message() const override { return current_.message; }
    // A fixed load time, which the ready line in the download test reports as "chargement 1.25 s".
    double loadSeconds() const override { return 1.25; }
    void start() override
    {
        // A second start, or one on a model already Ready, does nothing. A Ready model therefore
        // emits no stateChanged at all.
        if (started_ || current_.state == State::Ready)
            return;
        started_ = true;
        advance();
    }
    void retry() override { }
    // Both transcription calls always fail with notReady; only the preparation is exercised here.
    QCoro::Task<platform::Outcome<QString, LocalWhisperFailure>> transcribe(QString) override
    {
        co_return LocalWhisperFailure::notReady();
    }
    QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> segments(
        QString, std::optional<QString>, bool) override
    {
        co_return LocalWhisperFailure::notReady();
    }

private:
    // Moves to the next step, announces it, and schedules itself again 20 ms later. After the last
    // step, current_ keeps the final state.
    void advance()
    {
        if (next_ >= steps_.size())
            return;
        current_ = steps_[next_++];
        Q_EMIT stateChanged();
        // The timer is tied to this object, so Qt drops a pending step if the model is destroyed
        // first.
        QTimer::singleShot(20, this, [this] { advance(); });
    }

    Step current_;
    std::vector<Step> steps_;
    // Index of the next step to take; it only grows.
    size_t next_ = 0;
    bool started_ = false;
};

using State = LocalWhisper::State;

class ModelPreparation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Collects every console line, in the order printed, for the assertions.
        checks::setLineSink([this](const QString &line) { lines.append(line); });
    }
    void TearDown() override
    {
        // Clears the sink and the installed model so that neither outlives the test.
        checks::setLineSink(nullptr);
        LocalWhisper::install(nullptr);
    }
    QStringList lines;
};

TEST_F(ModelPreparation, ADownloadPrintsItsTensThenTheReadyLine)
{
    // Traced against the four expected lines: 0.0 prints 0 %, 0.1 and 0.104 each print 10 %, and
    // 0.05, 0.57 and 0.999 print nothing. Loading prints nothing, and Ready gives the last line.
    LocalWhisper::install(std::make_unique<SteppingModel>(State::Waiting,
        std::vector<SteppingModel::Step>{{State::Downloading, 0.0}, {State::Downloading, 0.05},
            {State::Downloading, 0.1}, {State::Downloading, 0.104}, {State::Downloading, 0.57},
            {State::Downloading, 0.999}, {State::Loading}, {State::Ready}}));
    // waitFor runs an event loop until the preparation ends, which is what lets the 20 ms steps
    // fire.
    QCoro::waitFor(checks::prepareLocalWhisper());
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Téléchargement du modèle : 0 %"));
    // Two fractions in the tenth's first hundredth: the line comes twice.
    EXPECT_EQ(lines.at(1), QStringLiteral("Téléchargement du modèle : 10 %"));
    EXPECT_EQ(lines.at(2), QStringLiteral("Téléchargement du modèle : 10 %"));
    const QString ready
        = QStringLiteral("MOTEUR LOCAL : ") + LocalWhisper::variant() + QStringLiteral(" prêt en ");
    EXPECT_TRUE(lines.at(3).startsWith(ready)) << lines.at(3).toStdString();
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral(" s (chargement 1.25 s, 0 Mo sur le disque)")))
        << lines.at(3).toStdString();
}

TEST_F(ModelPreparation, AReadyModelSaysSoAtOnce)
{
    // Starts Ready with no steps, so the preparation finds the model ready before any state
    // change.
    LocalWhisper::install(std::make_unique<SteppingModel>(State::Ready, std::vector<SteppingModel::Step>{}));
    QCoro::waitFor(checks::prepareLocalWhisper());
    ASSERT_EQ(lines.size(), 1);
    // The time printed is close to zero, shown as 0.0 followed by more digits.
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral(" prêt en 0.0"))) << lines.at(0).toStdString();
}

TEST_F(ModelPreparation, AFailureGoesOnline)
{
    LocalWhisper::install(std::make_unique<SteppingModel>(State::Waiting,
        std::vector<SteppingModel::Step>{
            {State::Downloading, 0.35}, {State::Failed, 0, QStringLiteral("disque plein")}}));
    QCoro::waitFor(checks::prepareLocalWhisper());
    EXPECT_EQ(lines, QStringList{QStringLiteral("MOTEUR LOCAL : échec (disque plein), passage en ligne")});
}

TEST_F(ModelPreparation, AnUnsupportedMachineIsNotReady)
{
    LocalWhisper::install(std::make_unique<SteppingModel>(
        State::Waiting, std::vector<SteppingModel::Step>{{State::Unsupported}}));
    QCoro::waitFor(checks::prepareLocalWhisper());
    EXPECT_EQ(lines, QStringList{QStringLiteral("MOTEUR LOCAL : pas prêt, passage en ligne")});
}

// The smallest model variant, for the length of a test.
struct TinyVariant {
    // Sets the variant for the lifetime of the object and unsets it in the destructor; copies are
    // deleted so it is unset only once.
    TinyVariant() { qputenv("PL_WHISPER_VARIANT", "tiny"); }
    ~TinyVariant() { qunsetenv("PL_WHISPER_VARIANT"); }
    TinyVariant(const TinyVariant &) = delete;
    TinyVariant &operator=(const TinyVariant &) = delete;
};

// The program's own model, with a file put in place by hand that loads in a tenth of a second:
// the preparation is that load and nothing more, and the ready line says so. A wait that looked
// at the model only now and then would add its own pause to the time printed.
TEST_F(ModelPreparation, PreparationTimeIsThePreparationsOwnForAModelOnDisk)
{
    namespace files = audio::local::model_files;
    const TinyVariant variant;
    const QString folder = files::variantDir(QStringLiteral("tiny"));
    ASSERT_TRUE(platform::folders::ensurePrivateDir(files::modelsDir()));
    ASSERT_TRUE(platform::folders::ensurePrivateDir(folder));
    QFile model(folder + QStringLiteral("/ggml-tiny.bin"));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    // 2,500,000 bytes, which the ready line must report as "2 Mo sur le disque".
    ASSERT_EQ(model.write(QByteArray(2'500'000, 'm')), 2'500'000);
    model.close();
    auto loader = std::make_shared<fakes::FakeEngineLoader>();
    // The fake engine sleeps 100 ms while loading, so the reported load is at least 0.10 s.
    loader->during = [](const QString &) { QThread::msleep(100); };
    LocalWhisper::install(std::make_unique<audio::local::OnDeviceModel>(loader));

    QCoro::waitFor(checks::prepareLocalWhisper());

    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    // Both times carry two decimals, and the variant name comes from PL_WHISPER_VARIANT.
    static const QRegularExpression ready(QStringLiteral(
        R"(^MOTEUR LOCAL : tiny prêt en (\d+\.\d\d) s \(chargement (\d+\.\d\d) s, 2 Mo sur le disque\)$)"));
    const QRegularExpressionMatch match = ready.match(lines.at(0));
    ASSERT_TRUE(match.hasMatch()) << lines.at(0).toStdString();
    const double preparation = match.captured(1).toDouble();
    const double load = match.captured(2).toDouble();
    EXPECT_GE(load, 0.10);
    EXPECT_GE(preparation, load) << "the load is part of the preparation";
    // Allows half a second of overhead beyond the load itself.
    EXPECT_LT(preparation, load + 0.5) << lines.at(0).toStdString();
}

struct TimeCase {
    double seconds;
    const char *expected;
};

TEST(ConsoleFunctions, TimePositionsNumbersAndLists)
{
    // t() prints mm:ss.d with rounding to tenths. 59.96 carries over into 01:00.0, while 119.94
    // rounds down to 01:59.9.
    for (const TimeCase &c : {TimeCase{65.3, "01:05.3"}, TimeCase{7, "00:07.0"}, TimeCase{0, "00:00.0"},
             TimeCase{600, "10:00.0"}, TimeCase{59.96, "01:00.0"}, TimeCase{119.94, "01:59.9"}}) {
        EXPECT_EQ(checks::t(c.seconds), QString::fromLatin1(c.expected)) << c.seconds;
    }
    // number() keeps at least one decimal (8.0, -1.0), and a float 0.1 prints as 0.1.
    EXPECT_EQ(checks::number(6.25), QStringLiteral("6.25"));
    EXPECT_EQ(checks::number(8.0), QStringLiteral("8.0"));
    EXPECT_EQ(checks::number(-1.0), QStringLiteral("-1.0"));
    EXPECT_EQ(checks::number(0.1f), QStringLiteral("0.1"));
    // listLiteral quotes each item and separates items with a comma and a space; an empty list
    // prints [].
    EXPECT_EQ(checks::listLiteral({}), QStringLiteral("[]"));
    EXPECT_EQ(checks::listLiteral({QStringLiteral("a b"), QStringLiteral("c")}),
        QStringLiteral("[\"a b\", \"c\"]"));
    // Half a second gives 8000 samples, so the tone is 16000 samples per second. Sample 10 is
    // sin(10 × 0.06) × 0.3.
    const std::vector<float> voice = checks::tone(0.5);
    ASSERT_EQ(voice.size(), 8000u);
    EXPECT_FLOAT_EQ(voice[10], float(std::sin(0.6)) * 0.3f);
}

TEST(ConsoleFunctions, CheckCountsFailuresAndAlignsTheLabels)
{
    QStringList lines;
    checks::setLineSink([&lines](const QString &line) { lines.append(line); });
    int failures = 0;
    // Only the false check adds to failures. "OK" and "ÉCHEC" are padded to the same
    // seven-character column before the label.
    checks::check(true, QStringLiteral("un"), failures);
    checks::check(false, QStringLiteral("deux"), failures);
    checks::setLineSink(nullptr);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(lines, QStringList({QStringLiteral("OK     un"), QStringLiteral("ÉCHEC  deux")}));
}

} // namespace
