// A meeting recorded and processed by the controller with the desktop's own parts: the
// meeting microphone on a FIFO-fed microphone and the participants' capture of the default
// output of a private PulseAudio daemon, then the transcription of both recordings and the
// summary through the scripted relay on 127.0.0.1, up to a stored meeting marked "done".
#include "audio/relay/relay_fixture.h"

#include "meeting/meeting_controller.h"
#include "meeting/meeting_parts.h"
#include "meeting/meeting_store.h"

#include "audio/local_whisper.h"
#include "fakes/scripted_local_whisper.h"
#include "platform/audio_range_reader.h"
#include "platform/clock.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/printers.h"
#include "support/pulse/private_pulse.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

using test_support::PipeWriter;
using test_support::PrivatePulse;

namespace {

using fakes::FakeRelay;

constexpr double recordSeconds = 5.0;

std::vector<float> tone(double seconds, int rate, double hz)
{
    std::vector<float> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * float(std::sin(2 * M_PI * hz * double(i) / rate));
    return samples;
}

QJsonArray oneSegment(const QString &text)
{
    return {QJsonObject{
        {QStringLiteral("debut"), 1.0}, {QStringLiteral("fin"), 2.0}, {QStringLiteral("texte"), text}}};
}

// The name of the file a transcription request carries; empty for the summary's request.
QString sentFile(const fakes::RecordedRequest &request)
{
    static const QRegularExpression name(QStringLiteral(R"re(filename="([^"]*)")re"));
    return name.match(QString::fromUtf8(request.body)).captured(1);
}

double readableSeconds(const QString &path)
{
    std::unique_ptr<platform::AudioRangeReader> reader = platform::AudioRangeReader::open(path);
    if (!reader)
        return -1;
    std::optional<qint64> frames = reader->frames();
    if (!frames)
        frames = reader->countFrames();
    return frames ? double(*frames) / reader->rate() : -1;
}

class MeetingEndToEndTest : public RelayFixture {
protected:
    void SetUp() override
    {
        LocalWhisper::install(std::make_unique<fakes::ScriptedLocalWhisper>());
        // The live text has its own end-to-end test; here the end of the meeting does all.
        Prefs::d().setValue(QStringLiteral("meetingLiveText"), false);
        relay->handle([](const fakes::RecordedRequest &request) {
            const QString file = sentFile(request);
            if (file.endsWith(QStringLiteral("-micro.m4a")))
                return FakeRelay::timed(
                    QStringLiteral("bonjour à tous"), oneSegment(QStringLiteral("bonjour à tous")));
            if (file.endsWith(QStringLiteral("-son.m4a")))
                return FakeRelay::timed(
                    QStringLiteral("on vous entend"), oneSegment(QStringLiteral("on vous entend")));
            return FakeRelay::text(QStringLiteral(
                R"({"titre":"Point d'étape","resume":["Tout le monde s'entend"],"decisions":[],"actions":[]})"));
        });
    }
};

TEST_F(MeetingEndToEndTest, StartStopAndTheStoredMeetingHoldsLinesOfBothSides)
{
    QTemporaryDir dir;
    PrivatePulse pulse({PrivatePulse::pipeSource(
        dir.path(), QStringLiteral("mic"), 16000, 1, QStringLiteral("device.description=Micro"))});
    ASSERT_TRUE(pulse.running()) << pulse.error().toStdString();
    pulse.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    // The user speaks into the microphone while a participant is heard on the output.
    PipeWriter speaking(PrivatePulse::fifoPath(dir.path(), QStringLiteral("mic")),
        test_support::s16le(tone(recordSeconds + 20, 16000, 300)), 16000 * 2);
    const QString raw = dir.filePath(QStringLiteral("participant.raw"));
    {
        QFile file(raw);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test_support::s16le(tone(recordSeconds + 20, 48000, 440)));
    }
    QProcess participant;
    participant.start(QStringLiteral("pacat"),
        {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
            QStringLiteral("--device=") + PrivatePulse::outputSink(), raw});
    ASSERT_TRUE(participant.waitForStarted());

    MeetingController controller(MeetingParts::desktop(platform::Clock::system()));
    // As the offer card and the menu start it.
    controller.start(QString(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.phaseName() == QStringLiteral("recording"); }, 15000))
        << controller.phaseName().toStdString() << " " << controller.failedMessage().toStdString();
    ASSERT_TRUE(controller.current());
    const QUuid id = controller.current()->id;
    QTest::qWait(int(recordSeconds * 1000));
    controller.stop();
    EXPECT_EQ(controller.phaseName(), QStringLiteral("processing"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.phaseName() == QStringLiteral("done"); }, 60000))
        << controller.phaseName().toStdString() << " " << controller.failedMessage().toStdString();
    participant.kill();
    participant.waitForFinished();
    speaking.stop();

    EXPECT_EQ(Meeting::parseId(controller.doneMeetingId()), std::optional<QUuid>(id));
    const std::optional<Meeting> stored = MeetingStore::shared().find(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, meeting_status::done);
    EXPECT_EQ(stored->title, QStringLiteral("Point d'étape"));
    EXPECT_NEAR(stored->seconds, recordSeconds, 1.0);
    QStringList heard;
    for (const MeetingLine &line : stored->lines)
        heard << line.who + QStringLiteral(" : ") + line.text;
    EXPECT_TRUE(heard.contains(QStringLiteral("Toi : bonjour à tous"))) << heard.join(u'\n').toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("Participants : on vous entend")))
        << heard.join(u'\n').toStdString();

    // Both recordings were kept whole, and each was sent once.
    EXPECT_GE(readableSeconds(MeetingStore::micRecording(id)), recordSeconds - 1.0);
    EXPECT_GE(readableSeconds(MeetingStore::soundRecording(id)), recordSeconds - 2.5);
    QStringList sent;
    for (const fakes::RecordedRequest &post : relay->posts()) {
        if (!sentFile(post).isEmpty())
            sent << sentFile(post).section(u'-', -1);
    }
    sent.sort();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("micro.m4a"), QStringLiteral("son.m4a")}));
}

} // namespace
