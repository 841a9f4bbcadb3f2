// Meetings recorded and processed by the controller with the desktop's own parts: the
// meeting microphone on a FIFO-fed microphone and the participants' capture of the default
// output of a private PulseAudio daemon, call detection of a renamed recorder holding that
// microphone, then the transcription of both recordings and the summary through the
// scripted relay on 127.0.0.1, up to a stored meeting marked "done". A recording program
// killed midway leaves a meeting that loads as interrupted and whose retry completes it.
#include "audio/relay/relay_fixture.h"

#include "meeting/call_apps.h"
#include "meeting/meeting_controller.h"
#include "meeting/meeting_json.h"
#include "meeting/meeting_parts.h"
#include "meeting/meeting_store.h"

#include "audio/local_whisper.h"
#include "fakes/scripted_local_whisper.h"
#include "fakes/skipping_timeline.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"
#include "support/printers.h"
#include "support/pulse/call_sounds.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using test_support::CallSounds;
using test_support::Heard;
using test_support::heardIn;
using test_support::RenamedRecorder;

namespace {

using fakes::FakeRelay;

constexpr double recordSeconds = 5.0;
// Long enough to outlast any test here, loaded machine included.
constexpr double callSeconds = 120.0;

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

// The meeting as the meetings file on disk holds it, once every write asked is done.
std::optional<Meeting> inFile(const QUuid &id)
{
    MeetingStore::flush();
    QFile file(Store::supportDir() + QStringLiteral("/meetings.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const Meeting &meeting : meeting_json::decodeFile(file.readAll()).meetings) {
        if (meeting.id == id)
            return meeting;
    }
    return std::nullopt;
}

QStringList heardLines(const Meeting &meeting)
{
    QStringList heard;
    for (const MeetingLine &line : meeting.lines)
        heard << line.who + QStringLiteral(" : ") + line.text;
    return heard;
}

class MeetingEndToEndTest : public RelayFixture {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<fakes::SkippingTimeline>();
        timeline = owned.get();
        platform::Timeline::install(std::move(owned));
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

    // A processed meeting as the scripted relay completes it: done, titled from the summary,
    // with a line of each side.
    static void expectCompleted(const std::optional<Meeting> &meeting)
    {
        ASSERT_TRUE(meeting);
        EXPECT_EQ(meeting->status, meeting_status::done);
        EXPECT_EQ(meeting->title, QStringLiteral("Point d'étape"));
        EXPECT_EQ(meeting->note, std::nullopt);
        const QStringList heard = heardLines(*meeting);
        EXPECT_TRUE(heard.contains(QStringLiteral("Toi : bonjour à tous")))
            << heard.join(u'\n').toStdString();
        EXPECT_TRUE(heard.contains(QStringLiteral("Participants : on vous entend")))
            << heard.join(u'\n').toStdString();
    }

    // Each recording of the meeting was sent once.
    void expectBothSent() const
    {
        QStringList sent;
        for (const fakes::RecordedRequest &post : relay->posts()) {
            if (!sentFile(post).isEmpty())
                sent << sentFile(post).section(u'-', -1);
        }
        sent.sort();
        EXPECT_EQ(sent, (QStringList{QStringLiteral("micro.m4a"), QStringLiteral("son.m4a")}));
    }

    fakes::SkippingTimeline *timeline = nullptr;
};

TEST_F(MeetingEndToEndTest, AnOfferedCallIsRecordedAndStoredDoneWithLinesOfBothSides)
{
    // The user speaks into the microphone while a participant is heard on the output, in a
    // call that "Discord" holds the microphone for.
    CallSounds call(callSeconds);
    ASSERT_TRUE(call.running()) << call.error().toStdString();
    RenamedRecorder discord(QStringLiteral("discord"), CallSounds::micName());
    ASSERT_TRUE(discord.running());
    const QList<CallApp> inCall{{QStringLiteral("com.hnc.discord"), QStringLiteral("Discord")}};
    // The sound server has listed the call's stream before the first poll looks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CallApps::usingMic() == inCall; }, 15000));

    MeetingController controller(MeetingParts::desktop(platform::Clock::system()));
    controller.startWatching();
    // The polls at 2 s and 4 s see the call begin; the one at 6 s, after 4 s of steady use,
    // offers notes. Nothing turns the event loop in between: no other poll can come.
    timeline->skip(2000);
    timeline->skip(2000);
    EXPECT_EQ(controller.phaseName(), QStringLiteral("idle"));
    timeline->skip(2000);
    ASSERT_EQ(controller.phaseName(), QStringLiteral("prompt"));
    EXPECT_EQ(controller.promptAppName(), QStringLiteral("Discord"));
    EXPECT_EQ(controller.promptAppPath(), discord.path());

    // As the offer card accepts it.
    controller.start(QString(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.phaseName() == QStringLiteral("recording"); }, 15000))
        << controller.phaseName().toStdString() << " " << controller.failedMessage().toStdString();
    QElapsedTimer held;
    held.start();
    ASSERT_TRUE(controller.current());
    const QUuid id = controller.current()->id;
    EXPECT_EQ(controller.current()->appName, QStringLiteral("Discord"));
    EXPECT_EQ(controller.watchedCall(), std::optional<QString>(QStringLiteral("com.hnc.discord")));
    // The call goes on: the 2 s polls that run meanwhile keep the recording.
    QTest::qWait(int(recordSeconds * 1000));
    ASSERT_EQ(controller.phaseName(), QStringLiteral("recording"));
    controller.stop();
    const double heldFor = double(held.elapsed()) / 1000.0;
    EXPECT_EQ(controller.phaseName(), QStringLiteral("processing"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.phaseName() == QStringLiteral("done"); }, 60000))
        << controller.phaseName().toStdString() << " " << controller.failedMessage().toStdString();
    EXPECT_EQ(Meeting::parseId(controller.doneMeetingId()), std::optional<QUuid>(id));

    const std::optional<Meeting> stored = inFile(id);
    expectCompleted(stored);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->appName, QStringLiteral("Discord"));
    EXPECT_EQ(stored->appPath, discord.path());
    // Measured from the start of the recording, on the monotonic clock.
    EXPECT_GE(stored->seconds, heldFor - 0.1);
    EXPECT_LE(stored->seconds, heldFor + 2.0);

    // Both recordings were kept whole: the participants' from their first sound on.
    const Heard mine = heardIn(MeetingStore::micRecording(id));
    EXPECT_GE(mine.seconds, stored->seconds - 1.0);
    EXPECT_GT(mine.peak, 0.2f);
    const Heard theirs = heardIn(MeetingStore::soundRecording(id));
    EXPECT_GE(theirs.seconds, stored->seconds - stored->systemOffset - 1.5);
    EXPECT_GT(theirs.peak, 0.2f);
    expectBothSent();
}

TEST_F(MeetingEndToEndTest, KilledWhileRecordingItLoadsInterruptedAndItsRetryEndsDone)
{
    CallSounds call(callSeconds);
    ASSERT_TRUE(call.running()) << call.error().toStdString();

    // The application records a meeting, with its meetings file in this test's support folder.
    QProcess app;
    // Another process: the folder as the user knows it, not this one's name of it.
    app.start(
        QStringLiteral(PARLIO_MEETING_RECORDING_APP), {platform::folders::knownPath(Store::supportDir())});
    ASSERT_TRUE(app.waitForStarted());
    QByteArray said;
    const QDeadlineTimer opening(30000);
    while (!said.contains('\n') && !opening.hasExpired() && app.state() == QProcess::Running) {
        app.waitForReadyRead(100);
        said += app.readAllStandardOutput();
    }
    ASSERT_TRUE(said.startsWith("recording "))
        << said.toStdString() << app.readAllStandardError().toStdString();
    const std::optional<QUuid> id = Meeting::parseId(QString::fromLatin1(said.mid(10).trimmed()));
    ASSERT_TRUE(id) << said.toStdString();
    // Killed once both recordings hold a few seconds of sound and the record holds the
    // participants' offset that a retry needs to place their lines (their capture starts
    // after the meeting does, so it is above 0).
    const QString mic = MeetingStore::micRecording(*id);
    const QString sound = MeetingStore::soundRecording(*id);
    const auto offsetKept = [&] {
        const std::optional<Meeting> kept = inFile(*id);
        return kept && kept->systemOffset > 0;
    };
    const QDeadlineTimer recording(30000);
    while (!(heardIn(mic).seconds >= 2.0 && heardIn(sound).seconds >= 2.0 && offsetKept())
        && !recording.hasExpired() && app.state() == QProcess::Running)
        app.waitForFinished(200);
    ASSERT_EQ(app.state(), QProcess::Running) << app.readAllStandardError().toStdString();
    EXPECT_FALSE(recording.hasExpired())
        << "after 30 s: " << heardIn(mic).seconds << " s of microphone, " << heardIn(sound).seconds
        << " s of participants, offset kept: " << offsetKept();
    app.kill();
    app.waitForFinished();
    EXPECT_EQ(app.exitStatus(), QProcess::CrashExit);

    // The killed program left its meeting "recording".
    const std::optional<Meeting> killed = inFile(*id);
    ASSERT_TRUE(killed);
    EXPECT_EQ(killed->status, meeting_status::recording);
    EXPECT_GT(killed->systemOffset, 0.0);

    // Started again: the meetings file says the meeting was cut short.
    MeetingStore::install(std::make_unique<MeetingStore>());
    const std::optional<Meeting> left = MeetingStore::shared().find(*id);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->status, meeting_status::failed);
    EXPECT_EQ(left->note, std::optional<QString>(QStringLiteral("Interrompue avant la fin.")));

    MeetingController controller(MeetingParts::desktop(platform::Clock::system()));
    controller.retry(Meeting::idText(*id));
    EXPECT_EQ(MeetingStore::shared().find(*id)->status, meeting_status::processing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.stepTexts().isEmpty(); }, 60000));
    EXPECT_EQ(controller.phaseName(), QStringLiteral("idle"));
    const std::optional<Meeting> retried = inFile(*id);
    expectCompleted(retried);
    ASSERT_TRUE(retried);
    EXPECT_DOUBLE_EQ(retried->systemOffset, killed->systemOffset);
    // Its length, never written by the killed program, comes from the recordings.
    EXPECT_GE(retried->seconds, 2.0);
    expectBothSent();
}

} // namespace
