// --micratetest and --meetingmictest run as the real program on a private PulseAudio daemon
// with a FIFO-fed microphone announced as the computer's own ("Micro interne", 48 kHz, fed a
// tone while the check records) and a USB one ("Micro USB"), the default input.
#include "../parlio_process.h"

#include "support/printers.h"
#include "support/pulse/private_pulse.h"
#include "support/temp_home.h"

#include "store/defaults.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using checks_test::runParlio;
using test_support::PipeWriter;
using test_support::PrivatePulse;

namespace {

class MicRateChecks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fifos = new QTemporaryDir(QStringLiteral("/tmp/parlio-rates-fifo-XXXXXX"));
        pulse = new PrivatePulse({
            PrivatePulse::pipeSource(fifos->path(), QStringLiteral("internal_mic"), 48000, 1,
                QStringLiteral("device.form_factor=internal device.description=\"Micro interne\"")),
            PrivatePulse::pipeSource(fifos->path(), QStringLiteral("usb_mic"), 16000, 1,
                QStringLiteral("device.bus=usb device.description=\"Micro USB\"")),
        });
        if (pulse->running())
            pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("usb_mic")});
    }
    static void TearDownTestSuite()
    {
        delete pulse;
        delete fifos;
    }
    void SetUp() override
    {
        ASSERT_TRUE(pulse->running()) << pulse->error().toStdString();
        std::vector<float> voice(size_t(48000 * 60));
        for (size_t i = 0; i < voice.size(); ++i)
            voice[i] = 0.3f * float(std::sin(2 * M_PI * 440 * double(i) / 48000));
        feeding = std::make_unique<PipeWriter>(
            PrivatePulse::fifoPath(fifos->path(), QStringLiteral("internal_mic")), test_support::s16le(voice),
            48000 * 2);
    }
    void TearDown() override
    {
        feeding->stop();
        feeding.reset();
    }

    static QString defaultSource() { return pulse->pactl({QStringLiteral("get-default-source")}).trimmed(); }
    static std::optional<QString> storedText(const QString &key)
    {
        return store::Defaults(
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio/settings.json"))
            .text(key);
    }
    QString folder(const QString &name) const { return QDir(test_support::tempHome()).filePath(name); }

    std::unique_ptr<PipeWriter> feeding;
    static inline QTemporaryDir *fifos = nullptr;
    static inline PrivatePulse *pulse = nullptr;
};

TEST_F(MicRateChecks, MicratetestRecordsTheOwnMicrophoneAtBothRatesAndPutsEverythingBack)
{
    const QString out = folder(QStringLiteral("taux"));
    const auto run = runParlio({QStringLiteral("--micratetest"), out});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.lines();
    ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
    EXPECT_EQ(lines[0],
        QStringLiteral(
            "entrée par défaut : Micro USB | micro testé : Micro interne | autre micro : Micro USB"));
    const QRegularExpression rateLine(QStringLiteral(
        R"(^(\d+) Hz \(vu : 48000\) \| ouvert : true \| écoute : Micro interne \| repli : false \| pic : (\S+) \| )"
        R"((\S+) s demandées, (\S+) s dans le fichier, (\d+) octets \| blocs avant coupure (\d+), après (\d+)$)"));
    for (int i = 0; i < 2; ++i) {
        const auto match = rateLine.match(lines[1 + i]);
        ASSERT_TRUE(match.hasMatch()) << lines[1 + i].toStdString();
        EXPECT_EQ(match.captured(1), i == 0 ? QStringLiteral("44100") : QStringLiteral("48000"));
        EXPECT_GT(match.captured(2).toDouble(), 0.3) << "the tone was heard";
        // Two seconds of waiting, plus the muting and unmuting (longer on a loaded machine);
        // the file holds about what was asked.
        const double asked = match.captured(3).toDouble();
        EXPECT_GE(asked, 1.9);
        EXPECT_LE(asked, 4.0);
        EXPECT_GE(match.captured(4).toDouble(), 1.8);
        EXPECT_LE(match.captured(4).toDouble(), asked + 0.3);
        EXPECT_GT(match.captured(6).toInt(), 0);
        EXPECT_GT(match.captured(7).toInt(), match.captured(6).toInt())
            << "the microphone goes on while muted";
        EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(match.captured(1) + QStringLiteral(".m4a"))));
    }
    EXPECT_EQ(lines[3], QStringLiteral("2 canaux, voix sur le 2e : [0.5, -0.5, 0.5]"));
    EXPECT_EQ(lines[4], QStringLiteral("remis : entrée Micro USB | taux 48000"));
    EXPECT_EQ(defaultSource(), QStringLiteral("usb_mic"));
    EXPECT_EQ(storedText(QStringLiteral("micUID")), QString());
    EXPECT_EQ(storedText(QStringLiteral("micName")), QString());
    EXPECT_EQ(pulse->pactl({QStringLiteral("get-sink-mute"), PrivatePulse::outputSink()}).trimmed(),
        QStringLiteral("Mute: no"));
}

TEST_F(MicRateChecks, MeetingmictestRecordsTheMeetingAtBothRatesAndPutsEverythingBack)
{
    store::Defaults settings(
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio/settings.json"));
    settings.setValue(QStringLiteral("micUID"), QStringLiteral("usb_mic"));
    settings.setValue(QStringLiteral("micName"), QStringLiteral("Micro USB"));
    const QString out = folder(QStringLiteral("reunion"));
    const auto run = runParlio({QStringLiteral("--meetingmictest"), out});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.lines();
    const QRegularExpression rateLine(QStringLiteral(
        R"(^(\d+) Hz \| écoute : Micro interne \| repli : false \| blocs : (\d+) \| direct entend : true \| )"
        R"(fichier micro (\S+) s \| fichier autres (\S+) s \| autres ok$)"));
    QStringList measured;
    for (const QString &line : lines) {
        const auto match = rateLine.match(line);
        if (!match.hasMatch())
            continue;
        measured.append(match.captured(1));
        EXPECT_GT(match.captured(2).toInt(), 0);
        // The meeting microphone records from its creation, before the other participants'
        // start; the loopback starts delivering 1 to 1.5 s after it opens, seconds more on a
        // loaded machine. Both then record the check's five seconds (a stop under load adds
        // to them). A file written at the wrong rate or channel count holds twice the time
        // or more, one cut short a fraction of it: the bounds sit between those and what a
        // busy machine adds.
        EXPECT_GE(match.captured(3).toDouble(), 4.5) << line.toStdString();
        EXPECT_LE(match.captured(3).toDouble(), 10.0) << line.toStdString();
        EXPECT_GE(match.captured(4).toDouble(), 2.5) << line.toStdString();
        EXPECT_LE(match.captured(4).toDouble(), 7.5) << line.toStdString();
    }
    EXPECT_EQ(measured, QStringList({QStringLiteral("44100"), QStringLiteral("48000")}))
        << run.out.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("direct ouvert : true")), 2) << run.out.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("remis : entrée Micro USB | taux 48000"));
    for (const char *name : {"micro-44100.m4a", "autres-44100.m4a", "micro-48000.m4a", "autres-48000.m4a"})
        EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QLatin1String(name)))) << name;
    EXPECT_EQ(defaultSource(), QStringLiteral("usb_mic"));
    EXPECT_EQ(storedText(QStringLiteral("micUID")), QStringLiteral("usb_mic"));
    EXPECT_EQ(storedText(QStringLiteral("micName")), QStringLiteral("Micro USB"));
}

// The other participants' recording that cannot start says why, in its own words, at the end
// of its rate's line; the rate where it starts says so as before.
TEST_F(MicRateChecks, MeetingmictestEndsALineWithTheCapturesOwnFailure)
{
    const QString out = folder(QStringLiteral("bloque"));
    // A folder where the 44.1 kHz recording of the others should go: that file cannot be made.
    const QString blocked = QDir(out).filePath(QStringLiteral("autres-44100.m4a"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    const auto run = runParlio({QStringLiteral("--meetingmictest"), out});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList ends;
    for (const QString &line : run.lines()) {
        if (line.contains(QStringLiteral(" Hz | écoute : ")))
            ends.append(line.section(QStringLiteral(" s | "), -1));
    }
    EXPECT_EQ(ends,
        (QStringList{QStringLiteral("fichier impossible à créer : ") + blocked, QStringLiteral("autres ok")}))
        << run.out.toStdString();
}

} // namespace
