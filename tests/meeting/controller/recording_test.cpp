// Starting a meeting, its live text, stopping it and the end-of-meeting work, retries and
// deletion, over the rig's doubles.
#include "controller_rig.h"

#include "store/defaults.h"
#include "store/prefs.h"
#include "store/save_trouble.h"
#include "store/store.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace meeting_rig;
using Kind = MeetingPhase::Kind;

// Wraps the file check used by the deletion test to prove that neither recording file is left on
// disk.
bool exists(const QString &path)
{
    return QFile::exists(path);
}

// Starts a meeting from the menu and lets `seconds` pass.
QUuid record(Rig &rig, double seconds = 30)
{
    rig.controller().start(QString(), QString());
    // The id is read straight after start, before any time passes, so it names the meeting this
    // call began even when a test later starts another.
    const QUuid id = rig.currentId();
    rig.advance(seconds);
    return id;
}

// Stops and lets the work and the file's write finish.
void stopAndSettle(Rig &rig)
{
    rig.controller().stop();
    // The store's pending write is finished before the event loop is settled, so the record and
    // phase read afterwards reflect both the work and the file.
    MeetingStore::flush();
    Rig::settle();
}

TEST(MeetingStart, NotSignedInAsksForTheAccountOnceAndKeepsNothing)
{
    Rig rig;
    // The sign-in check comes before anything else: the account is asked for exactly once, the
    // phase stays idle, the microphone is never opened and the store gets no record.
    rig.signedIn = false;
    rig.controller().start(QString(), QString());
    EXPECT_EQ(rig.accountAsked, 1);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    EXPECT_EQ(rig.micOpenings, 0);
    EXPECT_TRUE(rig.store().items().isEmpty());
}

TEST(MeetingStart, WithoutAMicrophoneItFailsAndKeepsNoRecordNoFile)
{
    Rig rig;
    rig.micOpens = false;
    rig.controller().start(QString(), QString());
    // The failed phase carries the text the panel shows; the store and the meetings folder both
    // stay empty.
    EXPECT_EQ(rig.controller().currentPhase(), MeetingPhase::failed(QStringLiteral("Micro indisponible")));
    EXPECT_TRUE(rig.store().items().isEmpty());
    EXPECT_TRUE(QDir(MeetingStore::dir()).isEmpty());
    // Ten more seconds pass so that a participants' capture started late would still show up in
    // the rig's list of captures.
    rig.advance(10);
    EXPECT_TRUE(rig.captures.isEmpty());
}

// The meetings' folder is a link to another program's: nothing is recorded through it, and
// the panel says why rather than blaming the microphone.
TEST(MeetingStart, WithTheMeetingsFolderALinkItSaysSoAndRecordsNothing)
{
    const QString outside = QDir::homePath() + QStringLiteral("/ailleurs");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(Store::supportDir()));
    // The link is made before the rig is built, in the place where the meetings folder is expected
    // under the support folder.
    ASSERT_TRUE(QFile::link(outside, Store::supportDir() + QStringLiteral("/reunions")));
    Rig rig;
    rig.controller().start(QString(), QString());
    EXPECT_EQ(rig.controller().currentPhase(),
        MeetingPhase::failed(QStringLiteral("Le dossier des réunions est un lien")));
    EXPECT_EQ(rig.micOpenings, 0);
    EXPECT_TRUE(rig.store().items().isEmpty());
    // The link's target staying empty shows that nothing was written through the link.
    EXPECT_TRUE(QDir(outside).isEmpty());
}

// One named case for each way the microphone's name can stand in the fallback note.
struct FallbackCase {
    const char *label;
    // With no name set, the note starts with an empty name, hence the leading space in the
    // expected text.
    const char *micName; // nullptr: unset
    const char *note;
};

class MicFallbackNote : public ::testing::TestWithParam<FallbackCase> { };

TEST_P(MicFallbackNote, NamesBothMicrophones)
{
    const FallbackCase &c = GetParam();
    Rig rig;
    if (c.micName)
        Prefs::d().setValue(QStringLiteral("micName"), QString::fromUtf8(c.micName));
    // The rig's microphone reports that it fell back, and the note is read from the stored record
    // after the default thirty seconds of recording.
    rig.micFellBack = true;
    const QUuid id = record(rig);
    ASSERT_TRUE(rig.stored(id));
    EXPECT_EQ(rig.stored(id)->note, QString::fromUtf8(c.note));
}

// Each case is named by its label in the test output.
INSTANTIATE_TEST_SUITE_P(Names, MicFallbackNote,
    ::testing::Values(FallbackCase{"ChosenName", "Jabra Evolve",
                          "Jabra Evolve ne répond pas : tes paroles sont prises sur Micro interne."},
        FallbackCase{"NoChosenName", nullptr, " ne répond pas : tes paroles sont prises sur Micro interne."}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(MeetingStart, RepeatedStartsWhileTheMicrophoneOpensStartOnce)
{
    Rig rig;
    Gate gate;
    // The gate holds the microphone's opening, so the second start arrives while the first is
    // still opening.
    rig.micGate = &gate;
    rig.controller().start(QString(), QString());
    rig.controller().start(QString(), QString());
    EXPECT_TRUE(rig.controller().opening());
    gate.open();
    // A third start after the opening finished is also ignored because a meeting is already
    // recording: one opening, one record.
    rig.controller().start(QString(), QString());
    EXPECT_EQ(rig.micOpenings, 1);
    EXPECT_EQ(rig.store().items().size(), 1);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::recording);
}

TEST(MeetingStart, StoppingWhileIdleDoesNothing)
{
    Rig rig;
    // Stopping with nothing under way must emit no change, start no work and keep no record.
    QSignalSpy changed(&rig.controller(), &MeetingController::changed);
    rig.controller().stop();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(rig.processed.isEmpty());
    EXPECT_TRUE(rig.store().items().isEmpty());
}

TEST(MeetingStart, TheClockCountsMonotonicSecondsAndAWallClockJumpMovesNothing)
{
    Rig rig;
    // The participants' first sound at 1.5 s becomes the offset the work receives after stop.
    rig.firstBuffer = 1.5; // 1.5 s after the start, on the timeline
    rig.controller().start(QString(), QString());
    rig.advance(10);
    EXPECT_DOUBLE_EQ(rig.controller().elapsed(), 10.0);
    // The wall clock jumps forward an hour, yet elapsed goes from 10 to 15 and not to 3615, and
    // the microphone has 15 beats for the 15 seconds advanced.
    rig.clock.set(rig.clock.now().addSecs(3600));
    rig.advance(5);
    EXPECT_DOUBLE_EQ(rig.controller().elapsed(), 15.0);
    ASSERT_EQ(rig.mics.size(), 1);
    EXPECT_EQ(rig.mics[0]->beats.size(), 15);
    stopAndSettle(rig);
    ASSERT_EQ(rig.processed.size(), 1);
    EXPECT_DOUBLE_EQ(rig.processed[0].offset, 1.5);
    EXPECT_DOUBLE_EQ(rig.processed[0].meeting.seconds, 15.0);
}

TEST(MeetingStart, TheParticipantsOffsetIsKeptWithTheRecordWhileRecording)
{
    Rig rig;
    rig.firstBuffer = 1.5;
    rig.controller().start(QString(), QString());
    const QUuid id = rig.currentId();
    rig.advance(1);
    // After one second the stored record already holds the offset of 1.5.
    EXPECT_DOUBLE_EQ(rig.stored(id)->systemOffset, 1.5);
    // The first second of the participants' sound may still move it.
    ASSERT_EQ(rig.captures.size(), 1);
    // A later first buffer from the capture replaces the offset, and the record follows it one
    // second on.
    rig.captures[0]->firstBuffer = 1.25;
    rig.advance(1);
    EXPECT_DOUBLE_EQ(rig.stored(id)->systemOffset, 1.25);

    // The program killed now: the next run's store reads the record with its offset, and a
    // retry places the participants there.
    MeetingStore::flush();
    // Installing a new store rereads the file as a fresh run would; a record left recording is
    // read as failed while keeping its offset.
    MeetingStore::install(std::make_unique<MeetingStore>());
    ASSERT_TRUE(rig.stored(id));
    EXPECT_EQ(rig.stored(id)->status, meeting_status::failed);
    EXPECT_DOUBLE_EQ(rig.stored(id)->systemOffset, 1.25);
}

TEST(MeetingWork, StopHandsBothRecordingsAndTheLiveRecordToTheWorkAndShowsTheReport)
{
    Rig rig;
    rig.firstBuffer = 2.25;
    const QUuid id = record(rig, 40);
    ASSERT_EQ(rig.lives.size(), 1);
    // The live transcript gets a participants' line before stop, so the work can be checked to
    // receive the live record with it.
    rig.lives[0]->record.theirs.lines = {{3, QStringLiteral("Participants"), QStringLiteral("Bonjour")}};
    Gate gate;
    // The gate holds the work, so the processing phase and the record's state can be checked
    // before the work ends.
    rig.processGate = &gate;
    rig.controller().stop();

    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::processing);
    EXPECT_EQ(rig.stored(id)->status, meeting_status::processing);
    EXPECT_DOUBLE_EQ(rig.stored(id)->seconds, 40.0);
    EXPECT_DOUBLE_EQ(rig.stored(id)->systemOffset, 2.25);
    EXPECT_TRUE(rig.mics[0]->stopped);
    EXPECT_EQ(rig.captures[0]->stops, 1);
    // At stop the live text is hidden, closed and then finished, in that order, after its
    // microphone start.
    EXPECT_EQ(rig.lives[0]->calls,
        (QStringList{QStringLiteral("startMic"), QStringLiteral("hidden"), QStringLiteral("close"),
            QStringLiteral("finish")}));
    EXPECT_FALSE(rig.controller().liveOn());
    ASSERT_EQ(rig.processed.size(), 1);
    const ProcessCall &call = rig.processed[0];
    EXPECT_DOUBLE_EQ(call.offset, 2.25);
    EXPECT_TRUE(call.hasSystem);
    ASSERT_TRUE(call.live);
    EXPECT_EQ(call.live->theirs.lines.size(), 1);
    // The step map keys each meeting in the work by its id text; the value stays empty until the
    // work reports progress.
    EXPECT_EQ(rig.controller().stepsForViews(), (QVariantMap{{Meeting::idText(id), QString()}}));

    // Progress arrives through the event loop, which is why the loop is settled before the step is
    // read.
    call.progress(QStringLiteral("Transcription…"));
    Rig::settle();
    EXPECT_EQ(rig.controller().processingStepForViews(), QStringLiteral("Transcription…"));
    EXPECT_EQ(rig.controller().stepsForViews(),
        (QVariantMap{{Meeting::idText(id), QStringLiteral("Transcription…")}}));

    gate.open();
    MeetingStore::flush();
    Rig::settle();
    // Once the work ends, the phase shows the finished meeting, its step is cleared and no meeting
    // is current any more.
    EXPECT_EQ(rig.controller().currentPhase(), MeetingPhase::done(id));
    EXPECT_EQ(rig.controller().doneMeetingId(), Meeting::idText(id));
    EXPECT_FALSE(rig.controller().hasProcessingStep());
    EXPECT_TRUE(rig.controller().stepsForViews().isEmpty());
    EXPECT_EQ(rig.stored(id)->status, meeting_status::done);
    EXPECT_EQ(rig.stored(id)->title, QStringLiteral("Point d'équipe"));
    EXPECT_FALSE(rig.controller().current());
}

TEST(MeetingWork, AFailedRunShowsItsNoteOrTheDefaultMessage)
{
    for (const std::optional<QString> &note :
        {std::optional<QString>(QStringLiteral("Relais injoignable")), std::optional<QString>()}) {
        Rig rig;
        rig.outcome = [note](Meeting meeting) {
            meeting.status = meeting_status::failed;
            meeting.note = note;
            return meeting;
        };
        record(rig);
        stopAndSettle(rig);
        EXPECT_EQ(rig.controller().currentPhase(),
            MeetingPhase::failed(note.value_or(QStringLiteral("Compte rendu impossible"))));
    }
}

// The file cannot take the report yet: the card says it waits in memory, not that it is ready
// nor that it is lost; once the store's retry writes it, the card announces the report.
TEST(MeetingWork, AReportTheFileCannotKeepYetWaitsInMemoryAndIsAnnouncedOnceRetriedLikeTheOthers)
{
    // A 200 ms retry keeps the five-second wait below short.
    store::SaveTrouble::shared().setRetryMs(200);
    Rig rig;
    const QUuid id = record(rig);
    MeetingStore::flush();
    // A folder where the file should be: the replacement cannot be made.
    ASSERT_TRUE(QFile::remove(rig.store().file()));
    // A folder at the file's path stops the store from replacing the file.
    ASSERT_TRUE(QDir().mkpath(rig.store().file()));
    stopAndSettle(rig);
    // The work's result is done in memory, but the card shows the kept-in-memory text because the
    // file could not take it.
    EXPECT_EQ(
        rig.controller().currentPhase(), MeetingPhase::failed(MeetingController::keptInMemoryMessage()));
    EXPECT_EQ(rig.stored(id)->status, meeting_status::done);

    ASSERT_TRUE(QDir(rig.store().file()).removeRecursively());
    // Each poll flushes, so the store's retry gets its chance to write, and the wait ends only
    // when the card moves to done.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            MeetingStore::flush();
            return rig.controller().currentPhase() == MeetingPhase::done(id);
        },
        5000));
    EXPECT_FALSE(rig.store().saveFailing());
    // A separate store reads the file from disk, confirming that the retry wrote the finished
    // record there.
    const MeetingStore readAgain;
    ASSERT_TRUE(readAgain.find(id));
    EXPECT_EQ(readAgain.find(id)->status, meeting_status::done);
}

TEST(MeetingWork, AStartWhileProcessingRecordsAgainAndTheEarlierRunLeavesThePhaseAlone)
{
    Rig rig;
    Gate gate;
    rig.processGate = &gate;
    const QUuid first = record(rig);
    rig.controller().stop();
    // Clearing the gate after the first stop leaves the first meeting's work held while the second
    // recording starts.
    rig.processGate = nullptr;
    const QUuid second = record(rig, 5);
    ASSERT_NE(first, second);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::recording);

    // The first meeting's progress shows in the step map under its own id, but not as the
    // processing step, since the phase belongs to the second recording.
    rig.processed[0].progress(QStringLiteral("Résumé…"));
    Rig::settle();
    EXPECT_EQ(rig.controller().stepsForViews().value(Meeting::idText(first)), QStringLiteral("Résumé…"));
    EXPECT_FALSE(rig.controller().hasProcessingStep());

    gate.open();
    MeetingStore::flush();
    Rig::settle();
    // The first meeting finishing leaves the second recording's phase and current meeting
    // untouched.
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::recording);
    EXPECT_EQ(rig.stored(first)->status, meeting_status::done);
    EXPECT_TRUE(rig.controller().stepsForViews().isEmpty());
    EXPECT_EQ(rig.currentId(), second);
}

TEST(MeetingLive, OffClearsTheLinesAndOnAgainStartsAFreshTranscriptAnchoredToTheSameStart)
{
    Rig rig;
    record(rig, 20);
    ASSERT_EQ(rig.lives.size(), 1);
    // The first live text's start is kept to compare it with the next live text's start.
    const double start = rig.lives[0]->start;
    rig.controller().setLiveWatching(true);
    rig.lives[0]->live->onLines({{4, QStringLiteral("Toi"), QStringLiteral("Salut")}});
    rig.lives[0]->live->onIssue(QStringLiteral("Texte en direct indisponible"));
    EXPECT_EQ(rig.controller().liveLinesForViews().size(), 1);
    EXPECT_EQ(rig.controller().liveIssueForViews(), QStringLiteral("Texte en direct indisponible"));
    // The capture feeds the live text's track while live text is on and is detached from it when
    // live text stops.
    EXPECT_EQ(rig.captures[0]->liveTrack, rig.lives[0]->track);

    rig.controller().stopLive();
    EXPECT_FALSE(rig.controller().liveOn());
    EXPECT_TRUE(rig.controller().liveLinesForViews().isEmpty());
    EXPECT_TRUE(rig.controller().liveIssueForViews().isEmpty());
    EXPECT_EQ(rig.captures[0]->liveTrack, nullptr);
    EXPECT_TRUE(rig.lives[0]->calls.contains(QStringLiteral("stop")));

    // Thirty seconds later the new live text still starts from the recording's original start, not
    // from the time it was turned on.
    rig.advance(30);
    rig.controller().startLive();
    ASSERT_EQ(rig.lives.size(), 2);
    EXPECT_DOUBLE_EQ(rig.lives[1]->start, start);
    EXPECT_TRUE(rig.controller().liveOn());
    // The new live text is told it is watched, as watching was switched on before it stopped.
    EXPECT_EQ(rig.lives[1]->calls, (QStringList{QStringLiteral("startMic"), QStringLiteral("watching")}));
    EXPECT_EQ(rig.captures[0]->liveTrack, rig.lives[1]->track);
}

TEST(MeetingLive, TheSettingOffStartsNoLiveTextAndNothingStartsItOutsideARecording)
{
    Rig rig;
    // Outside a recording starting live text creates nothing.
    rig.controller().startLive();
    EXPECT_TRUE(rig.lives.isEmpty());
    // With the live text setting off, a recording starts no live text at all.
    Prefs::d().setValue(QStringLiteral("meetingLiveText"), false);
    record(rig);
    EXPECT_TRUE(rig.lives.isEmpty());
    EXPECT_FALSE(rig.controller().liveOn());
}

TEST(MeetingCapture, AFailedCaptureNotesTheMeetingAndRecordingGoesOn)
{
    Rig rig;
    rig.captureStarts = false;
    const QUuid id = record(rig);
    // The capture failure leaves a note on the meeting while the microphone recording carries on.
    EXPECT_EQ(rig.controller().current()->note, MeetingController::participantsNote());
    stopAndSettle(rig);
    ASSERT_EQ(rig.processed.size(), 1);
    // The work then runs without the participants' recording and keeps the note, and the meeting
    // still ends done.
    EXPECT_FALSE(rig.processed[0].hasSystem);
    EXPECT_EQ(rig.processed[0].meeting.note, MeetingController::participantsNote());
    EXPECT_EQ(rig.stored(id)->status, meeting_status::done);
}

TEST(MeetingCapture, ALateCaptureFailureLeavesTheNextMeetingAlone)
{
    Rig rig;
    Gate late;
    // The gate holds the first meeting's capture answer, a failure, until the second meeting is
    // recording.
    rig.captureGate = &late;
    rig.captureStarts = false;
    const QUuid first = record(rig, 3);
    stopAndSettle(rig);
    // The phase the first meeting left shown is dismissed before the next start.
    rig.controller().hideShown(rig.controller().phaseName());
    rig.captureGate = nullptr;
    rig.captureStarts = true;
    const QUuid second = record(rig, 3);
    ASSERT_NE(first, second);
    // The late failure must not put a note on the second meeting or change its phase.
    late.open();
    EXPECT_EQ(rig.controller().current()->note, std::nullopt);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::recording);
    stopAndSettle(rig);
    EXPECT_EQ(rig.stored(second)->note, std::nullopt);
    EXPECT_TRUE(rig.processed[1].hasSystem == false); // the rig's capture had no first buffer
}

TEST(MeetingDelete, DeletingTheMeetingBeingRecordedLeavesNothingEver)
{
    Rig rig;
    Gate captureStarting;
    // The capture has not answered when the meeting is deleted, so its late answer can be checked
    // as well.
    rig.captureGate = &captureStarting;
    const QUuid id = record(rig, 20);
    rig.controller().startLive();
    // Deleting the current meeting stops the microphone and the live text and returns the phase to
    // idle at once.
    rig.controller().deleteMeeting(Meeting::idText(id));
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    EXPECT_FALSE(rig.controller().current());
    EXPECT_TRUE(rig.mics[0]->stopped);
    EXPECT_TRUE(rig.lives[0]->calls.contains(QStringLiteral("stop")));
    // The capture answers after the deletion.
    captureStarting.open();
    // A stop and thirty more seconds after the deletion must not bring back a record, work or
    // files.
    rig.controller().stop();
    rig.advance(30);
    MeetingStore::flush();
    Rig::settle();
    EXPECT_FALSE(rig.stored(id));
    EXPECT_TRUE(rig.processed.isEmpty());
    // The capture that answered late is stopped exactly once.
    EXPECT_EQ(rig.captures[0]->stops, 1);
    EXPECT_FALSE(exists(MeetingStore::micRecording(id)));
    EXPECT_FALSE(exists(MeetingStore::soundRecording(id)));
    // A store reading the file afresh finds no record either.
    MeetingStore reread;
    EXPECT_TRUE(reread.items().isEmpty());
}

TEST(MeetingDelete, AMeetingDeletedWhileItsWorkRunsIsNotStoredAgain)
{
    Rig rig;
    Gate gate;
    rig.processGate = &gate;
    const QUuid id = record(rig);
    rig.controller().stop();
    // The delete comes while the gate holds the work, so the work's late result must not store the
    // meeting again.
    rig.controller().deleteMeeting(Meeting::idText(id));
    gate.open();
    MeetingStore::flush();
    Rig::settle();
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    EXPECT_FALSE(rig.stored(id));
}

TEST(MeetingDelete, DeletingOrRetryingAnUnknownMeetingDoesNothing)
{
    Rig rig;
    const QUuid unknown = QUuid::createUuid();
    // Unknown ids and text that is not an id are ignored: no work starts and no step appears.
    rig.controller().deleteMeeting(Meeting::idText(unknown));
    rig.controller().retry(Meeting::idText(unknown));
    rig.controller().retry(QStringLiteral("pas un identifiant"));
    EXPECT_TRUE(rig.processed.isEmpty());
    EXPECT_TRUE(rig.controller().stepsForViews().isEmpty());
}

// A record of the kind a killed run leaves: failed with the interruption note, 600 s long, with
// the given offset.
Meeting storedMeeting(double offset)
{
    Meeting meeting;
    meeting.status = meeting_status::failed;
    meeting.note = QStringLiteral("Interrompue avant la fin.");
    meeting.seconds = 600;
    meeting.systemOffset = offset;
    return meeting;
}

struct RetryCase {
    const char *label;
    // Whether an empty participants' recording file is made before the retry; the work's use of
    // that side follows the file alone, not the offset.
    bool participantsFile;
    double offset;
};

class MeetingRetry : public ::testing::TestWithParam<RetryCase> { };

TEST_P(MeetingRetry, RunsAgainWithTheStoredOffsetAndTheFilesThatExist)
{
    const RetryCase &c = GetParam();
    Rig rig;
    const Meeting meeting = storedMeeting(c.offset);
    rig.store().upsert(meeting);
    if (c.participantsFile) {
        QFile file(MeetingStore::soundRecording(meeting.id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Gate gate;
    rig.processGate = &gate;
    // The retry marks the record as processing at once, before the held work finishes.
    rig.controller().retry(Meeting::idText(meeting.id));
    EXPECT_EQ(rig.stored(meeting.id)->status, meeting_status::processing);
    rig.controller().retry(Meeting::idText(meeting.id)); // already running: nothing
    ASSERT_EQ(rig.processed.size(), 1);
    EXPECT_EQ(rig.processed[0].hasSystem, c.participantsFile);
    EXPECT_DOUBLE_EQ(rig.processed[0].offset, c.offset);
    // A retry has no live record to hand over.
    EXPECT_FALSE(rig.processed[0].live);
    gate.open();
    // A retry leaves the phase idle, and the finished record keeps its stored offset.
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    EXPECT_EQ(rig.stored(meeting.id)->status, meeting_status::done);
    EXPECT_DOUBLE_EQ(rig.stored(meeting.id)->systemOffset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Files, MeetingRetry,
    ::testing::Values(RetryCase{"MicrophoneOnly", false, 0}, RetryCase{"BothSidesAtOffsetZero", true, 0},
        RetryCase{"BothSidesAtTheStoredOffset", true, 1.75}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(MeetingRetry, TheMeetingBeingRecordedIsNotRetried)
{
    Rig rig;
    const QUuid id = record(rig);
    // The meeting being recorded is refused, and its status stays recording.
    rig.controller().retry(Meeting::idText(id));
    EXPECT_TRUE(rig.processed.isEmpty());
    EXPECT_EQ(rig.stored(id)->status, meeting_status::recording);
}

TEST(MeetingViews, OpeningAMeetingCallsTheApplicationAndPreviewSetsOnlyTheLiveFields)
{
    Rig rig;
    const QUuid id = QUuid::createUuid();
    // A lower-case id is accepted, while a braced text is rejected, so only the one id reaches the
    // application.
    rig.controller().openMeeting(Meeting::idText(id).toLower());
    rig.controller().openMeeting(QStringLiteral("{x}"));
    EXPECT_EQ(rig.opened, QList<QUuid>{id});

    rig.controller().previewLive(QVariantList{QVariantMap{{QStringLiteral("t"), 12.5},
                                     {QStringLiteral("who"), QStringLiteral("Participants")},
                                     {QStringLiteral("text"), QStringLiteral("On commence ?")}}},
        QString(), true);
    EXPECT_EQ(rig.controller().liveLineList(),
        (QList<MeetingLine>{{12.5, QStringLiteral("Participants"), QStringLiteral("On commence ?")}}));
    EXPECT_FALSE(rig.controller().liveIssueText());
    EXPECT_TRUE(rig.controller().liveOn());
    EXPECT_EQ(rig.controller().phaseName(), QStringLiteral("idle"));
}

} // namespace
