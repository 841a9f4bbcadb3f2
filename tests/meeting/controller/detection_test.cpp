// The controller's detection poll and its offers, on a timeline the tests move: when an
// offer shows, which application it names, how a refusal, a hidden card or the end of the
// call weigh on the next ones, and when a recording ends by itself.
#include "controller_rig.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace meeting_rig;
using Kind = MeetingPhase::Kind;

struct OfferCase {
    const char *label;
    // One character per poll (2 s apart): 'x' the application records, '.' it does not.
    const char *polls;
    bool detect;
    int offeredAt; // the poll (from 1) that shows the offer; 0 for never
};

class OfferTiming : public ::testing::TestWithParam<OfferCase> { };

// Steps the timeline one poll at a time and keeps only the first poll that shows a prompt, so
// offeredAt is when the offer first appeared.
TEST_P(OfferTiming, TheOfferShowsAtTheFirstPollAfterFourSecondsOfSteadyUse)
{
    const OfferCase &c = GetParam();
    Rig rig;
    Prefs::standard().setValue(QStringLiteral("meetingDetect"), c.detect);
    rig.controller().startWatching();
    int offeredAt = 0;
    const QByteArray polls(c.polls);
    for (int i = 0; i < polls.size(); ++i) {
        rig.using_ = polls[i] == 'x' ? QList<CallApp>{zoom()} : QList<CallApp>{};
        rig.polls(1);
        if (!offeredAt && rig.controller().currentPhase().kind == Kind::prompt)
            offeredAt = i + 1;
    }
    EXPECT_EQ(offeredAt, c.offeredAt);
}

// In xxx the application is seen at 2, 4 and 6 s and reaches four seconds at the third poll; in
// xx.xxx the gap at 6 s restarts the count from 8 s, which reaches four seconds at 12 s, the sixth
// poll; with meetingDetect off, eight steady polls never prompt.
INSTANTIATE_TEST_SUITE_P(Polls, OfferTiming,
    ::testing::Values(OfferCase{"ThirdPollOfZeroTwoFour", "xxx", true, 3},
        OfferCase{"NotBeforeFourSeconds", "xx", true, 0},
        OfferCase{"OneMissedPollRestartsTheCount", "xx.xxx", true, 6},
        OfferCase{"AppearingAndVanishingAtEveryPollIsNeverOffered", "x.x.x.x.x.x.", true, 0},
        OfferCase{"DetectionOffNeverOffers", "xxxxxxxx", false, 0}),
    [](const auto &info) { return std::string(info.param.label); });

// When several applications record, the offer goes to the one whose steady use reached four
// seconds first, and once shown the offer keeps that name.
TEST(MeetingDetection, TwoApplicationsOfferTheFirstThatQualifies)
{
    Rig rig;
    rig.controller().startWatching();
    rig.using_ = {discord()};
    rig.polls(1);
    // Zoom comes first in the list but has recorded for a shorter time.
    rig.using_ = {zoom(), discord()};
    // Discord is seen from 2 s and Zoom from 4 s; at 6 s only Discord has four seconds, so Discord
    // is offered.
    rig.polls(2);
    EXPECT_EQ(rig.controller().currentPhase(),
        MeetingPhase::prompt(
            QStringLiteral("Discord"), QStringLiteral("/usr/share/applications/com.hnc.discord.desktop")));
    // Three more polls give Zoom its own four seconds, but the card still names Discord.
    rig.polls(3);
    EXPECT_EQ(rig.controller().currentPhase().appName, QStringLiteral("Discord"));

    // Both are seen from the same poll and qualify together, so the one earlier in the list, Zoom,
    // is offered.
    Rig both;
    both.controller().startWatching();
    both.using_ = {zoom(), discord()};
    both.polls(3);
    EXPECT_EQ(both.controller().currentPhase().appName, QStringLiteral("Zoom"));
}

// An offer withdrawn because its call stopped leaves no refusal behind.
TEST(MeetingDetection, ACallThatEndsDuringTheOfferGoesBackToIdleWithoutARefusal)
{
    Rig rig;
    rig.controller().startWatching();
    rig.using_ = {zoom()};
    rig.polls(3);
    ASSERT_EQ(rig.controller().currentPhase().kind, Kind::prompt);
    rig.using_.clear();
    rig.polls(1);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    // Back at once: nothing was refused, so four more seconds offer it again.
    rig.using_ = {zoom()};
    rig.polls(3);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::prompt);
}

// dismiss refuses the offered application; each steady poll renews the refusal, and it lapses only
// 120 s after the last steady poll.
TEST(MeetingDetection, ARefusalHoldsForTheCallAndEndsTwoMinutesAfterIt)
{
    Rig rig;
    rig.controller().startWatching();
    rig.using_ = {zoom()};
    rig.polls(3);
    rig.controller().dismiss();
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    rig.advance(600);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle) << "offered again during the refused call";

    rig.using_.clear();
    // The new call's polls come within 120 s of the last steady use, so the refusal still holds
    // and those polls renew it.
    rig.advance(110);
    rig.using_ = {zoom()};
    rig.polls(3);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle) << "a new call within 120 s";

    rig.using_.clear();
    // After 122 quiet seconds the refusal has lapsed, so the next call is offered after its own
    // four seconds.
    rig.advance(122);
    rig.using_ = {zoom()};
    rig.polls(3);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::prompt);
}

// hideShown withdraws the card without refusing it, so the still-steady call brings the card back
// at the next poll.
TEST(MeetingDetection, AnUnansweredOfferHiddenByThePanelComesBackAtTheNextPoll)
{
    Rig rig;
    rig.controller().startWatching();
    rig.using_ = {zoom()};
    rig.polls(3);
    rig.advance(45);
    ASSERT_EQ(rig.controller().currentPhase().kind, Kind::prompt);
    rig.controller().hideShown(QStringLiteral("prompt"));
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    rig.polls(1);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::prompt);
}

TEST(MeetingDetection, ThePanelHidesOnlyThePhaseItShowed)
{
    Rig rig;
    rig.controller().setPhase(MeetingPhase::failed(QStringLiteral("Micro indisponible")));
    // hideShown acts only when its name matches the current phase: hiding done while failed shows
    // changes nothing, and naming failed returns to idle.
    rig.controller().hideShown(QStringLiteral("done"));
    EXPECT_EQ(rig.controller().phaseName(), QStringLiteral("failed"));
    rig.controller().hideShown(QStringLiteral("failed"));
    EXPECT_EQ(rig.controller().phaseName(), QStringLiteral("idle"));
}

struct NamingCase {
    const char *label;
    bool offerShown;
    const char *appName; // passed to start
    const char *expectedName;
    const char *expectedPath;
};

class StartNaming : public ::testing::TestWithParam<NamingCase> { };

// start with an empty name takes the application name and desktop path from the offer on screen,
// and leaves both empty when there is none; the stored meeting starts at the clock time of the
// call.
TEST_P(StartNaming, OnlyTheOfferOnScreenNamesTheMeeting)
{
    const NamingCase &c = GetParam();
    Rig rig;
    rig.controller().startWatching();
    if (c.offerShown) {
        rig.using_ = {zoom()};
        rig.polls(3);
    }
    const QDateTime at = rig.clock.now();
    rig.controller().start(QString::fromUtf8(c.appName), QString());
    ASSERT_EQ(rig.controller().currentPhase().kind, Kind::recording);
    const std::optional<Meeting> meeting = rig.stored(rig.currentId());
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->appName, QString::fromUtf8(c.expectedName));
    EXPECT_EQ(meeting->appPath, QString::fromUtf8(c.expectedPath));
    EXPECT_EQ(meeting->status, meeting_status::recording);
    EXPECT_EQ(meeting->started(), at);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartNaming,
    ::testing::Values(
        NamingCase{"AcceptingTheCard", true, "", "Zoom", "/usr/share/applications/us.zoom.xos.desktop"},
        NamingCase{"TheMenuWithoutACard", false, "", "", ""},
        NamingCase{
            "TheMenuWhileTheCardShows", true, "", "Zoom", "/usr/share/applications/us.zoom.xos.desktop"}),
    [](const auto &info) { return std::string(info.param.label); });

// The recording of an accepted offer, with the call application quiet from `quietAt` (the
// first poll that no longer sees it).
TEST(MeetingDetection, AnAcceptedCallStopsAtTheFirstPollMoreThanTwelveSecondsAfterItWentQuiet)
{
    Rig rig;
    rig.controller().startWatching();
    rig.using_ = {zoom()};
    rig.polls(3);
    rig.controller().start(QString(), QString());
    rig.polls(5);
    rig.using_.clear();
    rig.polls(1); // the first quiet poll
    rig.polls(6); // 12 s after it: not more than 12
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::recording);
    // The next poll, 14 s after the first quiet one, is past the 12 s limit, so the meeting moves
    // to processing.
    rig.polls(1);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::processing);
}

TEST(MeetingDetection, ACallThatOnlyPausedItsCaptureKeepsTheRecordingGoing)
{
    Rig rig;
    rig.controller().startWatching();
    rig.using_ = {zoom()};
    rig.polls(3);
    rig.controller().start(QString(), QString());
    rig.using_.clear();
    // holding still lists Zoom, so the call counts as ongoing although it no longer captures, and
    // two minutes of this do not end the recording.
    rig.holding = QList<CallApp>{zoom()};
    rig.advance(120);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::recording);
}

struct EndedOfferCase {
    const char *label;
    void (*end)(Rig &);
};

class ManualStartAfterAnOffer : public ::testing::TestWithParam<EndedOfferCase> { };

// However the offer closed, a later manual start is tied to no call application: watchedCall is
// empty, and ten minutes pass without stopping the recording or starting the end-of-meeting work.
TEST_P(ManualStartAfterAnOffer, WatchesNoApplication)
{
    Rig rig;
    rig.controller().startWatching();
    rig.using_ = {zoom()};
    rig.polls(3);
    GetParam().end(rig);
    ASSERT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    // Hours later, with the call application no longer recording, notes started by hand.
    rig.using_.clear();
    rig.advance(3 * 3600);
    rig.controller().start(QString(), QString());
    ASSERT_EQ(rig.controller().currentPhase().kind, Kind::recording);
    EXPECT_FALSE(rig.controller().watchedCall());
    rig.advance(600);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::recording);
    EXPECT_TRUE(rig.processed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Offers, ManualStartAfterAnOffer,
    ::testing::Values(EndedOfferCase{"Refused", [](Rig &rig) { rig.controller().dismiss(); }},
        EndedOfferCase{"TimedOut", [](Rig &rig) { rig.controller().hideShown(QStringLiteral("prompt")); }},
        EndedOfferCase{"CallEndedFirst",
            [](Rig &rig) {
                rig.using_.clear();
                rig.polls(1);
            }},
        EndedOfferCase{"SignInAsked",
            [](Rig &rig) {
                // Starting while signed out closes the offer and leaves the phase idle, as the
                // assertion after end checks; signedIn is set back so the later manual start
                // records.
                rig.signedIn = false;
                rig.controller().start(QString(), QString());
                rig.signedIn = true;
            }}),
    [](const auto &info) { return std::string(info.param.label); });

// The two-hour limit holds even with detection off and a call application recording: at 7199 s the
// notes still record, and within the next 4 s they stop with between 7200 and 7202 seconds under
// the same id.
TEST(MeetingDetection, WithDetectionOffARecordingStillStopsPastTwoHours)
{
    Rig rig;
    Prefs::standard().setValue(QStringLiteral("meetingDetect"), false);
    rig.controller().startWatching();
    rig.using_ = {zoom()};
    rig.controller().start(QString(), QString());
    const QUuid id = rig.currentId();
    rig.advance(7199);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::recording);
    rig.advance(4);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::processing);
    ASSERT_EQ(rig.processed.size(), 1);
    EXPECT_GT(rig.processed[0].meeting.seconds, 7200.0);
    EXPECT_LE(rig.processed[0].meeting.seconds, 7202.0);
    EXPECT_EQ(rig.processed[0].meeting.id, id);
}

// The user ends the notes, their end is kept, and the card that says so is closed.
void endNotes(Rig &rig)
{
    // The store is flushed and the event loop drained so the ended notes are written before the
    // card is hidden; passing the current phase name hides whichever card is showing.
    rig.controller().stop();
    MeetingStore::flush();
    Rig::settle();
    rig.controller().hideShown(rig.controller().phaseName());
}

TEST(MeetingDetection, EndingNotesDuringTheCallKeepsTheOfferAwayForThatCall)
{
    Rig rig;
    rig.controller().startWatching();
    rig.using_ = {zoom()};
    rig.polls(3);
    rig.controller().start(QString(), QString());
    // The notes end four seconds into the recording while Zoom still records, and Zoom is not
    // offered again during the next minute of that call.
    rig.polls(2);
    endNotes(rig);
    ASSERT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    rig.advance(60);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle);
}

// A call application corks its capture while its user is muted: the call goes on, and what
// the user said of it holds through the muted stretch, however long, and after it.
struct MutedCallCase {
    const char *label;
    void (*turnDown)(Rig &); // with the call recording and its offer on screen
    double mutedFor;
};

// Models a muted call: the application stops capturing, but holding keeps it on the microphone.
void mute(Rig &rig)
{
    rig.using_.clear();
    rig.holding = QList<CallApp>{zoom()};
}

// Lets gtest print a case by its label rather than its raw bytes.
void PrintTo(const MutedCallCase &c, std::ostream *os)
{
    *os << c.label;
}

class MutedCall : public ::testing::TestWithParam<MutedCallCase> { };

// After turnDown the phase is idle and holding is set; the call stays muted for mutedFor seconds,
// is heard again for 60 s with no offer, and after 122 quiet seconds the next call is offered
// after its four seconds.
TEST_P(MutedCall, IsNotOfferedAgainWhenItsUserSpeaksAgainNorAfterItEnds)
{
    const MutedCallCase &c = GetParam();
    Rig rig;
    rig.controller().startWatching();
    rig.using_ = {zoom()};
    rig.polls(3);
    ASSERT_EQ(rig.controller().currentPhase().kind, Kind::prompt);
    c.turnDown(rig);
    ASSERT_EQ(rig.controller().currentPhase().kind, Kind::idle);
    ASSERT_TRUE(rig.holding) << "the case mutes the call";

    rig.advance(c.mutedFor);
    rig.using_ = {zoom()};
    rig.holding.reset();
    rig.advance(60);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::idle) << "offered again once unmuted";

    // The call ends; the same application's next call, two minutes on, is offered.
    rig.using_.clear();
    rig.advance(122);
    rig.using_ = {zoom()};
    rig.polls(3);
    EXPECT_EQ(rig.controller().currentPhase().kind, Kind::prompt);
}

// Three ways to turn the call down: stopping the notes after the capture has been corked for two
// polls, stopping them the moment it corks, and refusing the offer before it corks.
INSTANTIATE_TEST_SUITE_P(Calls, MutedCall,
    ::testing::Values(MutedCallCase{"NotesStoppedWhileCorked",
                          [](Rig &rig) {
                              rig.controller().start(QString(), QString());
                              rig.polls(2);
                              mute(rig);
                              rig.polls(2);
                              endNotes(rig);
                          },
                          30},
        MutedCallCase{"NotesStoppedWhileCorkedForTenMinutes",
            [](Rig &rig) {
                rig.controller().start(QString(), QString());
                rig.polls(2);
                mute(rig);
                endNotes(rig);
            },
            600},
        MutedCallCase{"OfferRefusedThenCorkedForTenMinutes",
            [](Rig &rig) {
                rig.controller().dismiss();
                mute(rig);
            },
            600}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(MeetingDetection, TheCardTrialSwitchReadsOneOrTrue)
{
    // cardTrialFrom ignores surrounding whitespace and case and accepts only 1 or true; an empty
    // value, 0 or any other word such as oui reads false.
    EXPECT_TRUE(MeetingController::cardTrialFrom("1"));
    EXPECT_TRUE(MeetingController::cardTrialFrom("true"));
    EXPECT_TRUE(MeetingController::cardTrialFrom(" TRUE\n"));
    EXPECT_FALSE(MeetingController::cardTrialFrom(""));
    EXPECT_FALSE(MeetingController::cardTrialFrom("0"));
    EXPECT_FALSE(MeetingController::cardTrialFrom("oui"));
}

} // namespace
