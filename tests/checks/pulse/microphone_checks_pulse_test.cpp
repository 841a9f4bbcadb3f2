// The microphone, survey and mute checks run as the real program on a private PulseAudio
// daemon with two FIFO-fed microphones: "Micro USB" (the default, fed a tone while a check
// records) and "Casque Bose" (a Bluetooth headset nobody feeds).
#include "../parlio_process.h"

#include "support/printers.h"
#include "support/pulse/private_pulse.h"
#include "support/temp_home.h"

#include "store/defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using checks_test::runParlio;
using test_support::PipeWriter;
using test_support::PrivatePulse;

namespace {

// Builds mono samples at 16000 per second, the rate both pipe sources below are declared with.
std::vector<float> tone(double seconds)
{
    std::vector<float> samples(size_t(seconds * 16000));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(std::sin(double(i) * 0.06)) * 0.3f;
    return samples;
}

// One daemon and its FIFO folder are shared by every test of the suite, made once before the first
// test and removed after the last.
class MicrophoneChecks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fifos = new QTemporaryDir(QStringLiteral("/tmp/parlio-checks-fifo-XXXXXX"));
        // Both microphones are 16 kHz mono sources fed through FIFOs in the temporary folder; only
        // usb_mic is ever written to, so bt_mic stays silent.
        pulse = new PrivatePulse({
            PrivatePulse::pipeSource(fifos->path(), QStringLiteral("usb_mic"), 16000, 1,
                QStringLiteral("device.bus=usb device.description=\"Micro USB\"")),
            PrivatePulse::pipeSource(fifos->path(), QStringLiteral("bt_mic"), 16000, 1,
                QStringLiteral("device.bus=bluetooth device.description=\"Casque Bose\"")),
        });
        // Only a running daemon gets its default set; a failed start is reported by SetUp in each
        // test instead.
        if (pulse->running())
            pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("usb_mic")});
    }
    // The daemon is deleted before the folder whose FIFOs its sources read.
    static void TearDownTestSuite()
    {
        delete pulse;
        delete fifos;
    }
    // An assertion failing here skips the test body, so every test of a suite whose daemon did not
    // start reports the daemon's error.
    void SetUp() override { ASSERT_TRUE(pulse->running()) << pulse->error().toStdString(); }

    // Feeds the default microphone a tone at the pace a real microphone speaks, until the
    // test ends: written at once, the tone could pass through the daemon before a slow start
    // of the program began to record.
    struct StopFeeding {
        // Stopping before deleting lets a Feeding going out of scope end the feed at the close of
        // each test.
        void operator()(PipeWriter *writer) const
        {
            writer->stop();
            delete writer;
        }
    };
    using Feeding = std::unique_ptr<PipeWriter, StopFeeding>;
    static Feeding feedUsbMic()
    {
        // A 120-second tone gives 120 × 16000 = 1,920,000 samples, enough that the feed never runs
        // dry during one check.
        constexpr double longerThanAnyRun = 120;
        // Signed 16-bit mono takes 2 bytes per sample, so 32000 bytes per second is real-time pace
        // for a 16 kHz source.
        constexpr int bytesPerSecond = 16000 * 2;
        return Feeding(new PipeWriter(PrivatePulse::fifoPath(fifos->path(), QStringLiteral("usb_mic")),
            test_support::s16le(tone(longerThanAnyRun)), bytesPerSecond));
    }

    // The settings file of this test's home, as the program reads and leaves it.
    static QString settingsFile()
    {
        // Follows XDG_CONFIG_HOME as this process sees it, so the path matches the one the child
        // program inherits through runParlio.
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio/settings.json");
    }
    // Opens the file afresh on each call, so it sees what the program last wrote; the tests
    // compare against QString(), which requires a present value holding empty text.
    static std::optional<QString> storedText(const QString &key)
    {
        return store::Defaults(settingsFile()).text(key);
    }

    QString folder(const QString &name) const { return QDir(test_support::tempHome()).filePath(name); }

    // Raw static pointers, because the suite creates them in SetUpTestSuite and must destroy them
    // explicitly in TearDownTestSuite.
    static inline QTemporaryDir *fifos = nullptr;
    static inline PrivatePulse *pulse = nullptr;
};

TEST_F(MicrophoneChecks, MictestRecordsEveryInputIntoItsOwnFileAndPutsTheChoiceBack)
{
    // Held for the whole test, so the tone keeps flowing while the program records.
    const Feeding feeding = feedUsbMic();
    const QString out = folder(QStringLiteral("micros"));
    const auto run = runParlio({QStringLiteral("--mictest"), out});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    // One line per input, the default first and then the headset, in the order the daemon lists
    // them.
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Micro USB | son reçu : true | niveau : ")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(
        lines.at(1).startsWith(QStringLiteral("Casque Bose | son reçu : false | niveau : 0.0 | fichier : ")))
        << lines.at(1).toStdString();
    // Two .m4a files are expected, one for each input.
    const QFileInfoList files = QDir(out).entryInfoList({QStringLiteral("*.m4a")}, QDir::Files);
    ASSERT_EQ(files.size(), 2);
    // Ties each file to a printed line: its byte size must appear as "| fichier : N octets".
    for (const QFileInfo &file : files)
        EXPECT_TRUE(lines.join(u'\n').contains(
            QStringLiteral("| fichier : ") + QString::number(file.size()) + QStringLiteral(" octets")));
    // Absent before, the empty text after.
    EXPECT_EQ(storedText(QStringLiteral("micUID")), QString());
    EXPECT_EQ(storedText(QStringLiteral("micName")), QString());
}

TEST_F(MicrophoneChecks, MicmissingtestFallsBackToTheDefaultAndDrawsTheNote)
{
    // The stored choice names the headset, which is never fed, so the check has to fall back to
    // the default.
    store::Defaults settings(settingsFile());
    settings.setValue(QStringLiteral("micUID"), QStringLiteral("bt_mic"));
    settings.setValue(QStringLiteral("micName"), QStringLiteral("Casque Bose"));
    const QString png = folder(QStringLiteral("pastille.png"));
    const auto run = runParlio({QStringLiteral("--micmissingtest"), png});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    // Three lines: dictation, meeting, then the drawn note's width.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(
        lines.at(0), QStringLiteral("dictée | repli : true | Shure SM7B ne répond pas · j'écoute Micro USB"));
    EXPECT_EQ(lines.at(1), QStringLiteral("réunion | repli : true | écoute : Micro USB"));
    ASSERT_TRUE(lines.at(2).startsWith(QStringLiteral("largeur pastille : ")));
    // Takes the last space-separated word, for example "largeur pastille : 231.5" gives 231.5.
    const double width = lines.at(2).section(u' ', -1).toDouble();
    EXPECT_GT(width, 200);
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    // int() truncates, so a width of 231.5 requires a 231-pixel-wide picture.
    EXPECT_EQ(picture.width(), int(width));
    // The slate background around the pill.
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(74, 85, 104));
    // The fallback leaves the stored choice untouched.
    EXPECT_EQ(storedText(QStringLiteral("micUID")), QStringLiteral("bt_mic"));
    EXPECT_EQ(storedText(QStringLiteral("micName")), QStringLiteral("Casque Bose"));
}

TEST_F(MicrophoneChecks, MusictestSurveysTheDefaultThenEveryInput)
{
    const Feeding feeding = feedUsbMic();
    const QString out = folder(QStringLiteral("musique"));
    // "essai" is the label that starts every line and every file name.
    const auto run = runParlio({QStringLiteral("--musictest"), out, QStringLiteral("essai")});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("essai | défaut | écoute : Micro USB | 1er son : ")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(
        lines.at(1).startsWith(QStringLiteral("essai | Micro USB | écoute : Micro USB | 1er son : ")));
    // Nobody feeds the headset: nothing heard.
    EXPECT_EQ(lines.at(2),
        QStringLiteral(
            "essai | Casque Bose | écoute : Casque Bose | 1er son : jamais | niveau moyen : 0.00 | max : "
            "0.00 | repli : false"));
    // "jamais" marks an input where no sound was ever heard; the fed default must have heard the
    // tone.
    EXPECT_FALSE(lines.at(0).contains(QStringLiteral("jamais"))) << lines.at(0).toStdString();
    // Sorted before comparing; the expected names show spaces turned into underscores and the
    // default's file written as "defaut".
    QStringList names = QDir(out).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names,
        QStringList({QStringLiteral("essai-Casque_Bose.m4a"), QStringLiteral("essai-Micro_USB.m4a"),
            QStringLiteral("essai-defaut.m4a")}));
    // The survey stores no microphone choice.
    EXPECT_EQ(storedText(QStringLiteral("micUID")), QString());
}

// This daemon's microphones are a USB one and a headset: none is the computer's own.
TEST_F(MicrophoneChecks, RateChecksRefuseWithoutTheComputersOwnMicrophone)
{
    // Both rate checks need a microphone with the internal form factor, which this daemon lacks;
    // each must refuse with exit 1 and a single line.
    for (const char *flag : {"--micratetest", "--meetingmictest"}) {
        const auto run = runParlio({QLatin1String(flag), folder(QStringLiteral("taux"))});
        EXPECT_EQ(run.exitCode, 1) << flag;
        EXPECT_EQ(run.lines(), QStringList({QStringLiteral("pas de micro de l'ordinateur")})) << flag;
    }
    // A refusal leaves the daemon's default input unchanged.
    EXPECT_EQ(pulse->pactl({QStringLiteral("get-default-source")}).trimmed(), QStringLiteral("usb_mic"));
}

TEST_F(MicrophoneChecks, PointstestListsTheDaemonsInputs)
{
    const auto run = runParlio({QStringLiteral("--pointstest")});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.lines().isEmpty());
    // Only the last line is checked, so any earlier output is allowed.
    EXPECT_EQ(run.lines().last(),
        QStringLiteral("Entrées : [\"Micro USB\", \"Casque Bose\"] | défaut : Micro USB"));
    EXPECT_FALSE(run.out.contains("ÉCHEC"));
}

// Started directly instead of through runParlio so that the sink can be inspected while the
// program is still running.
TEST_F(MicrophoneChecks, MutetestHoldsTheOutputMutedThenRestoresIt)
{
    const auto muted = [] {
        return pulse->pactl({QStringLiteral("get-sink-mute"), PrivatePulse::outputSink()})
            .contains(QStringLiteral("yes"));
    };
    ASSERT_FALSE(muted());
    QProcess process;
    process.start(QString::fromLocal8Bit(qgetenv("PARLIO_BINARY")), {QStringLiteral("--mutetest")});
    // Waits up to 10 s for the first output line, which the program prints once the output is
    // muted.
    ASSERT_TRUE(process.waitForReadyRead(10000));
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    // The pid in the line shows that this very process made the mute.
    EXPECT_EQ(line, QStringLiteral("coupé, pid ") + QString::number(process.processId()));
    EXPECT_TRUE(muted());
    // Gives the program up to 40 s to hold the mute and then lift it on its own.
    ASSERT_TRUE(process.waitForFinished(40000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_FALSE(muted());
}

// A mute the check cannot make is not announced as made: one line with its cause, exit 1, and
// the output as it was.
struct UnmadeMute {
    // Becomes the test-name suffix, through PrintTo and the name generator below.
    const char *name;
    bool mutedBefore; // the output is muted before the check starts
    void (*prepare)(); // what else stands in the check's way
    const char *line; // the one line printed; "%1" is the state folder
};

// Two cases: an output already muted, and a regular file where the state folder should be.
const UnmadeMute unmadeMutes[] = {
    {"OutputMutedAlready", true, [] {}, "son déjà coupé avant le test : laissé tel quel, rien à rendre"},
    {"FileAtTheStateFoldersPlace", false,
        [] {
            // The parent is created first, so that a plain file can be made under the folder's
            // name.
            const QString place = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio");
            QDir().mkpath(QFileInfo(place).path());
            QFile file(place);
            // Opening for writing creates an empty file, and QFile closes it when it goes out of
            // scope.
            file.open(QIODevice::WriteOnly);
        },
        "son non coupé : aucun dossier d'état où noter comment le rendre : %1 (pas un dossier)"},
};

// Lets googletest print the case by its name.
void PrintTo(const UnmadeMute &c, std::ostream *os)
{
    *os << c.name;
}

// Inherits the shared daemon and the SetUp check from MicrophoneChecks.
class MuteCheckRefusals : public MicrophoneChecks, public ::testing::WithParamInterface<UnmadeMute> { };

TEST_P(MuteCheckRefusals, SayWhyAndFailWithTheOutputLeftAsItWas)
{
    const UnmadeMute &c = GetParam();
    const auto muted = [] {
        return pulse->pactl({QStringLiteral("get-sink-mute"), PrivatePulse::outputSink()})
            .contains(QStringLiteral("yes"));
    };
    const auto setMuted = [](bool on) {
        pulse->pactl({QStringLiteral("set-sink-mute"), PrivatePulse::outputSink(),
            on ? QStringLiteral("1") : QStringLiteral("0")});
    };
    // Sets up the mute state the case starts from.
    setMuted(c.mutedBefore);
    c.prepare();

    const auto run = runParlio({QStringLiteral("--mutetest")});
    // Read right after the run, before the reset below changes it.
    const bool mutedAfter = muted();
    // Unmuted before any assertion, so a failing ASSERT cannot leave the shared sink muted for
    // later tests.
    setMuted(false);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << "the check ran as if it had muted";
    EXPECT_EQ(run.lines(),
        QStringList{QString::fromUtf8(c.line).arg(
            qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio"))});
    EXPECT_EQ(mutedAfter, c.mutedBefore);
}

// Names each instance after its case, for example
// Causes/MuteCheckRefusals.SayWhyAndFailWithTheOutputLeftAsItWas/OutputMutedAlready.
INSTANTIATE_TEST_SUITE_P(Causes, MuteCheckRefusals, ::testing::ValuesIn(unmadeMutes),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
