// The end-of-meeting transcription against the scripted relay and a scripted on-device model:
// both recordings (or the live text plus its gaps) to one transcript, then the summary.
#include "audio/relay/relay_fixture.h"
#include "fragmented_recording.h"

#include "meeting/meeting_processor.h"
#include "meeting/meeting_store.h"

#include "audio/local/model_files.h"
#include "audio/local/on_device_model.h"
#include "audio/local_whisper.h"
#include "audio/transcriber.h"
#include "fakes/fake_speech_engine.h"
#include "fakes/scripted_local_whisper.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/printers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <vector>

// Lets gtest print a MeetingLine in failure messages as {t, who, text}.
void PrintTo(const MeetingLine &line, std::ostream *os)
{
    *os << "{" << line.t << ", " << line.who.toStdString() << ", " << line.text.toStdString() << "}";
}

namespace {

using fakes::FakeRelay;
using fakes::ScriptedAnswer;
using fakes::ScriptedLocalWhisper;

// The fixed summary reply: the tests expect the title "Point" and the single summary item "Un
// point" to come from it.
const QString summaryAnswer
    = QStringLiteral(R"({"titre":"Point","resume":["Un point"],"decisions":[],"actions":[]})");
// A note line that processing must keep after whatever reason it writes, as the NoteCase table
// checks.
const QString captureRemark
    = QStringLiteral("Son des autres participants non capté : autorise Parlio dans les "
                     "paramètres du système › Confidentialité › Enregistrement de "
                     "l'écran et audio.");

// One timed segment in the relay's field names: start, end and text.
QJsonObject segment(double start, double end, const QString &text)
{
    return {{QStringLiteral("debut"), start}, {QStringLiteral("fin"), end}, {QStringLiteral("texte"), text}};
}

// The full text is the segment texts joined by spaces, e.g. "bonjour" and "moi aussi" give
// "bonjour moi aussi".
ScriptedAnswer timed(const QJsonArray &segments)
{
    QStringList words;
    for (const QJsonValue &s : segments)
        words << s[QStringLiteral("texte")].toString();
    return FakeRelay::timed(words.join(u' '), segments);
}

// The name of the file a transcription request carries; empty for a text request.
QString sentFile(const fakes::RecordedRequest &request)
{
    // Compiled once; captured(1) is empty when nothing matches, which is how the summary's text
    // request is told apart from file uploads.
    static const QRegularExpression name(QStringLiteral(R"re(filename="([^"]*)")re"));
    return name.match(QString::fromUtf8(request.body)).captured(1);
}

// A function-local static, because the message handler is a plain function pointer that cannot
// capture anything.
QStringList &meetingLines()
{
    static QStringList lines;
    return lines;
}

// Whatever handler was installed before the fixture's, so the fixture can forward to it and put it
// back.
QtMessageHandler previousHandler = nullptr;

// Only the "parlio.meeting" category is kept, for tests to compare; every other message goes on to
// the previous handler, if there was one.
void keepMeetingLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "parlio.meeting")
        meetingLines() << message;
    else if (previousHandler)
        previousHandler(type, context, message);
}

// A recording of `seconds` of a tone at 16 kHz mono, as the meeting's recorders write.
void recordTone(const QString &path, double seconds)
{
    // An ASSERT failing here returns from this helper only; the calling test keeps running, but
    // gtest still records the failure.
    auto writer = platform::M4aWriter::create(path, 16000, 1);
    ASSERT_TRUE(writer);
    std::vector<float> tone(size_t(seconds * 16000));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.2F * float(std::sin(2 * M_PI * 300.0 * double(i) / 16000));
    ASSERT_TRUE(writer->write(tone.data(), qsizetype(tone.size())));
    ASSERT_TRUE(writer->finish());
}

// Each test gets a scripted on-device model, a model wait cut to 100 ms, a meeting in processing
// status, and capture of the meeting log lines; the relay and run() come from RelayFixture.
class MeetingProcessTest : public RelayFixture {
protected:
    MeetingProcessTest()
    {
        auto scripted = std::make_unique<ScriptedLocalWhisper>();
        model = scripted.get();
        LocalWhisper::install(std::move(scripted));
        // A 100 ms model wait keeps tests that fall back to the model from waiting at full length.
        Transcriber::setModelWait(std::chrono::milliseconds(100));
        meeting.status = meeting_status::processing;
        meeting.appName = QStringLiteral("Discord");
        meetingLines().clear();
        // Cleared first, so each test sees only the lines its own processing logs.
        previousHandler = qInstallMessageHandler(keepMeetingLines);
    }
    // Restores the handler that was there before, so logs after the test go where they went before
    // it.
    ~MeetingProcessTest() override { qInstallMessageHandler(previousHandler); }

    // Transcription requests answered by `answer` (given the file's name), the summary's by
    // a fixed answer. Runs on the server's thread: `answer` must only hold copies.
    void script(std::function<ScriptedAnswer(QString file)> answer)
    {
        // The lambda copies `answer`, because it runs on the server's thread after script() has
        // returned.
        relay->handle([answer](const fakes::RecordedRequest &request) {
            const QString file = sentFile(request);
            return file.isEmpty() ? FakeRelay::text(summaryAnswer) : answer(file);
        });
    }

    static void record(const QString &path, double seconds) { recordTone(path, seconds); }
    QString mic() const { return MeetingStore::micRecording(meeting.id); }
    QString sound() const { return MeetingStore::soundRecording(meeting.id); }

    // offset is where the participants' recording starts on the meeting's time line: with 2.5, a
    // segment 10 s into it lands at 12.5. Without an argument there is no offset, the system
    // recording is used, and there is no live record.
    Meeting process(double offset = 0, bool hasSystem = true, std::optional<LiveRecord> live = std::nullopt)
    {
        return run(MeetingProcessor::process(meeting, offset, hasSystem, std::move(live), {}));
    }

    // The names of the uploaded files in the order they were sent; the summary request carries no
    // file and is left out.
    QStringList sentFiles() const
    {
        QStringList files;
        for (const auto &post : relay->posts()) {
            if (!sentFile(post).isEmpty())
                files << sentFile(post);
        }
        return files;
    }
    // What remains in the folder for gap extracts; a run that cuts gaps is expected to leave it
    // empty.
    static QStringList scratchLeft()
    {
        QDir gaps(platform::folders::privateTempDir() + QStringLiteral("/parlio-trous"));
        return gaps.entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }

    Meeting meeting;
    ScriptedLocalWhisper *model = nullptr;
};

TEST_F(MeetingProcessTest, BothTracksMergedInMeetingTimeThenSummarised)
{
    record(mic(), 20);
    record(sound(), 15);
    // Out of order and out of range: -5 lands at 0 and 900 at 20, the microphone recording's
    // length; times on this track get no offset.
    const QJsonArray micSegments{segment(12.5, 13, QStringLiteral("moi aussi")),
        segment(3, 4, QStringLiteral("bonjour")), segment(-5, -1, QStringLiteral("avant le début")),
        segment(900, 950, QStringLiteral("après la fin"))};
    // With offset 2.5, 10 becomes 12.5; a segment ending before it starts is still placed at its
    // start, 9 + 2.5 = 11.5.
    const QJsonArray soundSegments{
        segment(10, 11, QStringLiteral("on commence")), segment(9, 2, QStringLiteral("à rebours"))};
    script([=](const QString &file) {
        return timed(file.endsWith(QStringLiteral("-son.m4a")) ? soundSegments : micSegments);
    });

    const Meeting done = process(2.5);

    // Sorted by time; at 12.5 the participants' line comes before the microphone's.
    const QList<MeetingLine> expected{
        {0, QStringLiteral("Toi"), QStringLiteral("avant le début")},
        {3, QStringLiteral("Toi"), QStringLiteral("bonjour")},
        {11.5, QStringLiteral("Participants"), QStringLiteral("à rebours")},
        {12.5, QStringLiteral("Participants"), QStringLiteral("on commence")},
        {12.5, QStringLiteral("Toi"), QStringLiteral("moi aussi")},
        {20, QStringLiteral("Toi"), QStringLiteral("après la fin")},
    };
    EXPECT_EQ(done.lines, expected);
    EXPECT_EQ(done.status, meeting_status::done);
    EXPECT_EQ(done.title, QStringLiteral("Point"));
    EXPECT_EQ(done.summary, QStringList{QStringLiteral("Un point")});
    EXPECT_FALSE(done.note);
    EXPECT_EQ(sentFiles().size(), 2);
    EXPECT_TRUE(meetingLines().isEmpty()) << "no live record, no reuse line";
    // Each recording sent once, whole, with its length and timestamps asked for.
    const auto posts = relay->posts();
    // Two uploads plus one summary request; the summary's text shows 12.5 s as "[00:12]".
    ASSERT_EQ(posts.size(), 3);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(FakeRelay::field(posts[i], QStringLiteral("horodatage")), QByteArrayLiteral("1"));
    EXPECT_TRUE(posts[2]
                    .json()
                    .value(QStringLiteral("texte"))
                    .toString()
                    .contains(QStringLiteral("[00:12] Participants : on commence")));
}

TEST_F(MeetingProcessTest, WithoutASystemRecordingItsFileIsNeverSent)
{
    record(mic(), 5);
    record(sound(), 5);
    script([](const QString &) { return timed({segment(1, 2, QStringLiteral("seul"))}); });
    // hasSystem false: the participants' file is on disk but only the microphone's goes out.
    const Meeting done = process(0, false);
    EXPECT_EQ(done.lines, (QList<MeetingLine>{{1, QStringLiteral("Toi"), QStringLiteral("seul")}}));
    ASSERT_EQ(sentFiles().size(), 1);
    EXPECT_TRUE(sentFiles()[0].endsWith(QStringLiteral("-micro.m4a")));
}

TEST_F(MeetingProcessTest, LiveLinesKeptAndOnlyTheGapsTranscribed)
{
    record(mic(), 20);
    record(sound(), 20);
    // Each gap extract answers with a line 0.5 s into it.
    script([](const QString &file) {
        // Keeps what lies between the last dash and the first dot of the name, e.g. "…-1.m4a"
        // gives "1", so each line shows which extract it came from.
        const QString n = file.section(u'-', -1).section(u'.', 0, 0);
        return timed({segment(0.5, 1, QStringLiteral("trou ") + n)});
    });
    LiveRecord live;
    // On a 20 s track this leaves the gaps 5–8 and 14–20: 3 s and 6 s, which the answers place at
    // 5.5 and 14.5.
    live.mine.covered = {{8, 14}, {0, 5}};
    live.mine.lines = {{9, QStringLiteral("Toi"), QStringLiteral("direct neuf")},
        {1, QStringLiteral("Toi"), QStringLiteral("direct un")}};
    // The participants' coverage reaches past both ends of their 20 s track, so nothing is left to
    // transcribe and no gap is sent for them.
    live.theirs.covered = {{-1, 30}};
    live.theirs.lines = {{4, QStringLiteral("Participants"), QStringLiteral("eux en direct")}};

    const Meeting done = process(0, true, live);

    const QList<MeetingLine> expected{
        {1, QStringLiteral("Toi"), QStringLiteral("direct un")},
        {4, QStringLiteral("Participants"), QStringLiteral("eux en direct")},
        {5.5, QStringLiteral("Toi"), QStringLiteral("trou 0")},
        {9, QStringLiteral("Toi"), QStringLiteral("direct neuf")},
        {14.5, QStringLiteral("Toi"), QStringLiteral("trou 1")},
    };
    EXPECT_EQ(done.lines, expected);
    EXPECT_EQ(done.status, meeting_status::done);
    // Only the two gaps went out, each cut to its own length.
    const auto posts = relay->posts();
    ASSERT_EQ(sentFiles().size(), 2);
    // The "secondes" field gives each extract's own length, 8 − 5 and 20 − 14.
    EXPECT_EQ(FakeRelay::field(posts[0], QStringLiteral("secondes")), QByteArrayLiteral("3"));
    EXPECT_EQ(FakeRelay::field(posts[1], QStringLiteral("secondes")), QByteArrayLiteral("6"));
    // Covered 11 s, gaps 9 s for the microphone; 20 s covered and 0 gaps for the participants.
    QStringList logged = meetingLines();
    logged.sort(); // the two tracks run side by side
    EXPECT_EQ(logged,
        (QStringList{
            QStringLiteral(
                "Parlio : réunion, piste micro : 11 s reprises du direct, 9 s transcrites (2 trous)"),
            QStringLiteral(
                "Parlio : réunion, piste son : 20 s reprises du direct, 0 s transcrites (0 trous)")}));
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(u' ').toStdString();
}

TEST_F(MeetingProcessTest, ThinLiveCoverageTranscribesTheWholeTrackInstead)
{
    record(mic(), 10);
    script([](const QString &) { return timed({segment(2, 3, QStringLiteral("tout le fichier"))}); });
    LiveRecord live;
    // Half a second of 10 covered: the live line is dropped and the whole file is sent instead.
    live.mine.covered = {{0, 0.5}};
    live.mine.lines = {{0.2, QStringLiteral("Toi"), QStringLiteral("du direct")}};
    const Meeting done = process(0, false, live);
    EXPECT_EQ(
        done.lines, (QList<MeetingLine>{{2, QStringLiteral("Toi"), QStringLiteral("tout le fichier")}}));
    ASSERT_EQ(sentFiles().size(), 1);
    EXPECT_TRUE(sentFiles()[0].endsWith(QStringLiteral("-micro.m4a")));
    EXPECT_TRUE(meetingLines().isEmpty());
}

TEST_F(MeetingProcessTest, GapsThatCannotBeCutLeaveTheirTextOutAndTheRestGoesOn)
{
    // A file where the gap extracts' folder should go: no extract can be made.
    record(mic(), 20);
    record(sound(), 4);
    // A plain file where the extracts' folder would be created, so no extract can be written.
    const QString blocked = platform::folders::privateTempDir() + QStringLiteral("/parlio-trous");
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    script([](const QString &) { return timed({segment(1, 2, QStringLiteral("eux"))}); });
    LiveRecord live;
    live.mine.covered = {{0, 5}, {8, 12}};
    live.mine.lines = {{1, QStringLiteral("Toi"), QStringLiteral("direct")}};

    const Meeting done = process(0, true, live);

    // The microphone keeps only its live line, because its gaps (5–8 and 12–20) could not be cut;
    // the participants' track, having no live coverage, is sent whole.
    EXPECT_EQ(done.lines,
        (QList<MeetingLine>{{1, QStringLiteral("Participants"), QStringLiteral("eux")},
            {1, QStringLiteral("Toi"), QStringLiteral("direct")}}));
    EXPECT_EQ(done.status, meeting_status::done);
    ASSERT_EQ(sentFiles().size(), 1);
    EXPECT_TRUE(sentFiles()[0].endsWith(QStringLiteral("-son.m4a")));
    // The log still counts 9 s covered, 11 s to transcribe and 2 gaps, even though none of them
    // was sent.
    EXPECT_EQ(meetingLines(),
        QStringList{QStringLiteral(
            "Parlio : réunion, piste micro : 9 s reprises du direct, 11 s transcrites (2 trous)")});
    EXPECT_TRUE(QFileInfo(blocked).isFile());
}

TEST_F(MeetingProcessTest, ARecordingCutByACrashIsProcessedLikeAWholeOne)
{
    // 20.5 s are written, but only the completed one-second fragments remain on disk.
    ASSERT_TRUE(meeting_test::writeCutFragmentedRecording(mic(), 20.5));
    script([](const QString &file) {
        return timed({segment(1, 2,
            file.endsWith(QStringLiteral("-micro.m4a")) ? QStringLiteral("avant la panne")
                                                        : QStringLiteral("un trou"))});
    });
    LiveRecord live;
    // Ten live seconds leave a single gap from 10 s to the end, so its line at 1 s lands at 11.
    live.mine.covered = {{0, 10}};
    const Meeting done = process(0, false, live);
    EXPECT_EQ(done.lines, (QList<MeetingLine>{{11, QStringLiteral("Toi"), QStringLiteral("un trou")}}));
    ASSERT_EQ(meetingLines().size(), 1);
    // At least 19 s of the 20.5 written survive, all of it past the live text sent as one gap.
    const QString logged = meetingLines()[0];
    // Takes the number after " s reprises du direct, ", e.g. "10 s reprises du direct, 10 s
    // transcrites (1 trous)" gives 10.
    const double transcribed
        = logged.section(QStringLiteral(" s reprises du direct, "), 1).section(u' ', 0, 0).toDouble();
    EXPECT_GE(transcribed, 9) << logged.toStdString();
    EXPECT_TRUE(logged.endsWith(QStringLiteral("(1 trous)"))) << logged.toStdString();

    // Without a live record the whole cut file goes out.
    relay->server.clearRequests();
    const Meeting whole = process(0, false);
    EXPECT_EQ(
        whole.lines, (QList<MeetingLine>{{1, QStringLiteral("Toi"), QStringLiteral("avant la panne")}}));
    EXPECT_GE(FakeRelay::field(relay->posts().value(0), QStringLiteral("secondes")).toInt(), 19);
}

// A meeting killed while recording was stored without its length; its retry takes the
// length from where the later recording ends. A length already known stays.
TEST_F(MeetingProcessTest, AMeetingWithoutItsLengthTakesItFromItsRecordings)
{
    // The stored length, whether the participants' recording is used, and the length expected
    // after processing.
    struct Case {
        const char *name;
        double stored;
        bool hasSystem;
        double expected;
    };
    // The microphone records 6 s; the participants 4 s from 3 s in.
    for (const Case &c :
        {Case{"the participants end last", 0, true, 7.0}, Case{"without their recording", 0, false, 6.0},
            Case{"a length already known", 42, true, 42.0}}) {
        SCOPED_TRACE(c.name);
        // Recorded again each round, so every case starts from the same two files.
        record(mic(), 6);
        record(sound(), 4);
        script([](const QString &) { return timed({segment(1, 2, QStringLiteral("oui"))}); });
        meeting.seconds = c.stored;
        // With offset 3 the participants' 4 s end at 7, past the microphone's 6, which gives 7.0;
        // without their recording the answer is 6.0; a stored 42 is kept as it is.
        const Meeting done = process(3, c.hasSystem);
        EXPECT_EQ(done.status, meeting_status::done);
        EXPECT_NEAR(done.seconds, c.expected, 0.15);
    }
}

TEST_F(MeetingProcessTest, RelayDownTheTracksComeFromTheModel)
{
    record(mic(), 5);
    // Relay uploads fail with 500, so this segment from the scripted model is the only source of
    // the line.
    model->answerSegments(TranscriptSegments{{1, 2, QStringLiteral("du modèle")}});
    relay->handle([](const fakes::RecordedRequest &request) {
        return sentFile(request).isEmpty() ? FakeRelay::text(summaryAnswer) : FakeRelay::failure(500);
    });
    const Meeting done = process(0, false);
    EXPECT_EQ(done.lines, (QList<MeetingLine>{{1, QStringLiteral("Toi"), QStringLiteral("du modèle")}}));
    EXPECT_EQ(done.status, meeting_status::done);
    // The single microphone track reached the model once.
    EXPECT_EQ(model->segmented.size(), 1);
}

// Each case names the note before the run, what the run meets, and the status and note expected
// after it.
struct NoteCase {
    const char *what;
    std::optional<QString> before;
    // silence: the relay hears nothing; localFailing: on-device transcription is on and the model
    // fails; refused: the relay answers 413; heard: one line; missing: no recordings at all.
    enum { silence, localFailing, refused, heard, missing } run;
    QString status;
    std::optional<QString> after;
};

TEST_F(MeetingProcessTest, NotesOfAMeetingWithoutLinesAndOfARetry)
{
    const QString nothing = QStringLiteral("Rien entendu pendant la réunion.");
    const QString onDevice = QStringLiteral(
        "Transcription sur l'ordinateur impossible, rien n'est parti en ligne. Relance la rédaction.");
    const QString tooLong
        = QStringLiteral("Transcription impossible : Trop long pour être envoyé. Relance la rédaction.");
    const NoteCase cases[] = {
        {"nothing heard", std::nullopt, NoteCase::silence, meeting_status::failed, nothing},
        {"the model failing, local on", std::nullopt, NoteCase::localFailing, meeting_status::failed,
            onDevice},
        {"a refusal is not silence", std::nullopt, NoteCase::refused, meeting_status::failed, tooLong},
        {"missing recordings", std::nullopt, NoteCase::missing, meeting_status::failed, nothing},
        {"the capture remark stays after the reason", captureRemark, NoteCase::silence,
            meeting_status::failed, nothing + u'\n' + captureRemark},
        {"a retry does not pile reasons up", tooLong + u'\n' + captureRemark, NoteCase::silence,
            meeting_status::failed, nothing + u'\n' + captureRemark},
        {"a retry clears a cut-short note", QStringLiteral("Interrompue avant la fin."), NoteCase::heard,
            meeting_status::done, std::nullopt},
        {"a retry clears the summary's failure",
            QStringLiteral("Transcription faite, mais le résumé n'a pas pu être rédigé. Réessaie."),
            NoteCase::heard, meeting_status::done, std::nullopt},
        {"a retry that hears keeps the remark", tooLong + u'\n' + captureRemark, NoteCase::heard,
            meeting_status::done, captureRemark},
    };
    for (const NoteCase &c : cases) {
        // A fresh meeting, so nothing from the previous case carries over except the note set just
        // below.
        meeting = Meeting{};
        meeting.note = c.before;
        relay->server.clearRequests();
        // The preference is on only for localFailing, where the expected note says nothing went
        // online.
        Prefs::d().setValue(QStringLiteral("localTranscription"), c.run == NoteCase::localFailing);
        auto scripted = std::make_unique<ScriptedLocalWhisper>();
        // Every case installs a model that fails, so any text that appears must come from the
        // relay.
        scripted->answerSegments(ScriptedLocalWhisper::engineFailure(QStringLiteral("panne")));
        LocalWhisper::install(std::move(scripted));
        if (c.run != NoteCase::missing) {
            record(mic(), 3);
            record(sound(), 3);
        }
        const auto run = c.run;
        // Copies run, because the handler runs on the server's thread.
        script([run](const QString &) {
            if (run == NoteCase::refused)
                return FakeRelay::failure(413);
            return timed(
                run == NoteCase::heard ? QJsonArray{segment(1, 2, QStringLiteral("oui"))} : QJsonArray{});
        });

        const Meeting done = process();

        EXPECT_EQ(done.status, c.status) << c.what;
        EXPECT_EQ(done.note, c.after) << c.what;
        // With local transcription on, or with no recordings, nothing at all is posted, not even a
        // summary request.
        if (c.run == NoteCase::localFailing || c.run == NoteCase::missing) {
            EXPECT_TRUE(relay->posts().isEmpty()) << c.what;
        }
    }
}

// The end of a meeting while the relay refuses everything, with on-device transcription off
// (its default), over the program's own on-device model with its real states and the
// transcription chain's real waits: nothing shortened.
class MeetingWithoutRelayTest : public RelayFixture {
protected:
    MeetingWithoutRelayTest()
    {
        // Set for the fixture's lifetime and cleared in its destructor; installModel writes under
        // this same "tiny" variant.
        qputenv("PL_WHISPER_VARIANT", "tiny");
        auto owned = std::make_unique<audio::local::OnDeviceModel>(loader);
        model = owned.get();
        LocalWhisper::install(std::move(owned));
        meeting.status = meeting_status::processing;
        meeting.appName = QStringLiteral("Discord");
    }
    ~MeetingWithoutRelayTest() override { qunsetenv("PL_WHISPER_VARIANT"); }

    QString mic() const { return MeetingStore::micRecording(meeting.id); }
    QString sound() const { return MeetingStore::soundRecording(meeting.id); }

    // The work's outcome, waited for at most `ms`, so that a wait on a model shows as a
    // failure rather than a hang.
    static std::optional<Meeting> processedWithin(Meeting meeting, std::optional<LiveRecord> live, int ms)
    {
        // Stays empty when the limit passes first, which the caller turns into a failure instead
        // of a hang.
        std::optional<Meeting> result;
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        QCoro::connect(MeetingProcessor::process(std::move(meeting), 0, true, std::move(live), {}), &loop,
            [&](Meeting done) {
                result = std::move(done);
                loop.quit();
            });
        // If the work finished before the connection returned, the result is already set and the
        // loop never runs.
        if (!result)
            loop.exec();
        return result;
    }

    // A model file on disk, as an earlier download left it.
    // A model file in its variant's folder, with the marker of a finished download when
    // `marked`, else as a user puts one there by hand.
    static QString installModel(bool marked = true)
    {
        namespace files = audio::local::model_files;
        const QString folder = files::variantDir(QStringLiteral("tiny"));
        QDir().mkpath(folder);
        const QString file = folder + u'/' + files::modelFileName(QStringLiteral("tiny"));
        QFile out(file);
        // Writes a four-byte file; returns empty when it cannot be created or written in full.
        if (!out.open(QIODevice::WriteOnly) || out.write("ggml") != 4)
            return {};
        out.close();
        // When marked, the path comes back only if the marker was written; unmarked, the bare file
        // is returned as it is.
        return !marked || files::writeMarker(QStringLiteral("tiny"), folder) ? file : QString();
    }

    Meeting meeting;
    std::shared_ptr<fakes::FakeEngineLoader> loader = std::make_shared<fakes::FakeEngineLoader>();
    audio::local::OnDeviceModel *model = nullptr;
};

// Three stretches of each side that the live text missed, each tried online and failing:
// without a copy of the model on disk nothing waits for a model nobody starts, and the
// meeting fails within seconds with the relay's own reason. Once the relay answers again,
// running the work again writes the report.
TEST_F(MeetingWithoutRelayTest, EndsFailedWithTheRelaysReasonInSecondsThenARetryWorks)
{
    recordTone(mic(), 30);
    recordTone(sound(), 30);
    // 403 with "plafond_jour" is expected to come back in the note as RelayFailure::dailyLimit()'s
    // message.
    relay->answer(FakeRelay::failure(403, QStringLiteral("plafond_jour")));
    LiveRecord live;
    // Each side has three gaps (5–8, 14–18, 24–30 and 6–10, 15–19, 25–30), hence at least six
    // posts.
    live.mine.covered = {{0, 5}, {8, 14}, {18, 24}};
    live.theirs.covered = {{0, 6}, {10, 15}, {19, 25}};

    const std::optional<Meeting> ended = processedWithin(meeting, live, 5000);
    ASSERT_TRUE(ended) << "still waiting after 5 s";
    const Meeting &failed = *ended;
    EXPECT_EQ(failed.status, meeting_status::failed);
    EXPECT_EQ(failed.note,
        QStringLiteral("Transcription impossible : ") + RelayFailure::dailyLimit().message()
            + QStringLiteral(". Relance la rédaction."));
    EXPECT_TRUE(failed.lines.isEmpty());
    // Every stretch went to the relay; no download was started for the fallback.
    EXPECT_GE(relay->posts().size(), 6);
    // The model stays in Waiting and the loader opened no file: nothing was downloaded or loaded.
    EXPECT_EQ(model->state(), LocalWhisper::State::Waiting);
    EXPECT_TRUE(loader->files().isEmpty());

    relay->handle([](const fakes::RecordedRequest &request) {
        const QString file = sentFile(request);
        if (file.isEmpty())
            return FakeRelay::text(summaryAnswer);
        return timed({segment(1, 2,
            file.endsWith(QStringLiteral("-son.m4a")) ? QStringLiteral("bonjour à tous")
                                                      : QStringLiteral("on commence"))});
    });
    // The failed meeting is processed again with no live record, so both tracks are sent whole.
    const Meeting retried = run(MeetingProcessor::process(failed, 0, true, std::nullopt, {}));
    EXPECT_EQ(retried.status, meeting_status::done);
    EXPECT_FALSE(retried.note);
    EXPECT_EQ(retried.lines,
        (QList<MeetingLine>{{1, QStringLiteral("Participants"), QStringLiteral("bonjour à tous")},
            {1, QStringLiteral("Toi"), QStringLiteral("on commence")}}));
}

// With a copy of the model on disk the fallback loads it (seconds, no download) and its
// segments make the transcript.
class MeetingWithoutRelayModelOnDisk : public MeetingWithoutRelayTest,
                                       public ::testing::WithParamInterface<bool> { };

// Downloaded (with its marker) or put in place by hand, a model file on disk is loaded and
// answers the stretches the relay does not.
TEST_P(MeetingWithoutRelayModelOnDisk, IsStartedAndTranscribesTheTrack)
{
    // The parameter decides whether a marker file is written (true) or the model is left as if
    // placed by hand (false).
    const QString file = installModel(GetParam());
    ASSERT_FALSE(file.isEmpty());
    audio::local::EngineResult heard;
    heard.text = QStringLiteral("du modèle");
    heard.segments = {{0.5F, 1.5F, QStringLiteral("du modèle"), 0.1F}};
    // The fake engine's single result; its segment at 0.5 s becomes the transcript's only line.
    loader->engine->answer = QList<audio::local::EngineResult>{heard};
    recordTone(mic(), 5);
    relay->handle([](const fakes::RecordedRequest &request) {
        return sentFile(request).isEmpty() ? FakeRelay::text(summaryAnswer) : FakeRelay::failure(500);
    });

    // Files fail with 500 while the summary still answers, so the track must come from the model,
    // which loads the file on disk.
    const Meeting done = run(MeetingProcessor::process(meeting, 0, false, std::nullopt, {}));

    EXPECT_EQ(done.lines, (QList<MeetingLine>{{0.5, QStringLiteral("Toi"), QStringLiteral("du modèle")}}));
    EXPECT_EQ(done.status, meeting_status::done);
    EXPECT_EQ(model->state(), LocalWhisper::State::Ready);
    EXPECT_EQ(loader->files(), QStringList{file});
}

// Runs the test once with the marker (true) and once without it (false).
INSTANTIATE_TEST_SUITE_P(MarkedOrPlacedByHand, MeetingWithoutRelayModelOnDisk, ::testing::Bool());

} // namespace
