// What the live transcript sends for a slice and how it takes the relay's and the on-device
// model's answers: the form, the token renewal, the failures that end the live text and those
// after which the next slice goes on, and where a slice is transcribed.
#include "live_notes_fixture.h"

#include "audio/relay/audio_files.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using fakes::FakeRelay;
using std::chrono::milliseconds;
using State = LocalWhisper::State;

class LiveNotesRelayTest : public LiveNotesFixture { };

TEST_F(LiveNotesRelayTest, ASliceIsSentAsTheGoldenForm)
{
    // answer sets the reply used whenever no queued reply is waiting; queued replies go first, one
    // per request, in order.
    relay->answer(timed({segment(0, 2, QStringLiteral("Bonjour"))}));
    open();
    deliver(QStringLiteral("Participants"), 12);
    ASSERT_TRUE(until([&] { return !shown.isEmpty(); }));

    const auto posts = relay->posts();
    // One slice makes exactly one request.
    ASSERT_EQ(posts.size(), 1);
    const auto &sent = posts[0];
    EXPECT_EQ(sent.path, QStringLiteral("/functions/v1/nimbo-ia"));
    EXPECT_EQ(sent.header("apikey"), QByteArrayLiteral("publishable-test-key"));
    EXPECT_EQ(sent.header("Authorization"), QByteArrayLiteral("Bearer A1"));
    // The boundary is "nimbo-" followed by an uppercase UUID and differs on every request, so the
    // body is compared to the golden only after FakeRelay normalises it.
    const QRegularExpression type(
        QStringLiteral("^multipart/form-data; "
                       "boundary=nimbo-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(type.match(QString::fromLatin1(sent.header("Content-Type"))).hasMatch());
    EXPECT_EQ(
        FakeRelay::normalisedBody(sent), test_audio::golden(QStringLiteral("live_slice_request.golden")));
}

TEST_F(LiveNotesRelayTest, TheLanguageAndVocabularySettingsShapeTheForm)
{
    // An empty QString writes the setting as empty, which is not the same as leaving it unset
    // (nullopt).
    struct Case {
        std::optional<QString> language; // none: unset
        std::optional<QString> vocabulary;
        QByteArray langue; // empty: no field
        QByteArray vocabulaire;
    };
    // Settings carry over from case to case. The first case writes nothing, so its expected values
    // are what unset settings produce; an empty language drops the langue field and an empty
    // vocabulary drops vocabulaire.
    const QList<Case> cases{
        {std::nullopt, std::nullopt, "fr", "Nimbo, Parlio, Lustrin"},
        {QString(), QStringLiteral("Basile, Ondine"), "", "Basile, Ondine"},
        {QStringLiteral("en"), QString(), "en", ""},
    };
    relay->answer(timed({segment(0, 1, QStringLiteral("ok"))}));
    for (const Case &c : cases) {
        if (c.language)
            Prefs::d().setValue(QStringLiteral("language"), *c.language);
        if (c.vocabulary)
            Prefs::d().setValue(QStringLiteral("vocabulary"), *c.vocabulary);
        // Clears earlier cases' requests so that posts()[0] is the request of this case.
        relay->server.clearRequests();
        open();
        deliver(QStringLiteral("Toi"), 0);
        ASSERT_TRUE(relay->waitForPosts(1));
        const auto form = FakeRelay::form(relay->posts()[0]);
        QStringList names;
        for (const auto &[name, value] : form)
            names << name;
        // field alone cannot tell a missing field from an empty one, so presence is checked
        // separately through the list of names.
        EXPECT_EQ(names.contains(QStringLiteral("langue")), !c.langue.isEmpty()) << c.langue.toStdString();
        EXPECT_EQ(FakeRelay::field(relay->posts()[0], QStringLiteral("langue")), c.langue);
        EXPECT_EQ(names.contains(QStringLiteral("vocabulaire")), !c.vocabulaire.isEmpty());
        EXPECT_EQ(FakeRelay::field(relay->posts()[0], QStringLiteral("vocabulaire")), c.vocabulaire);
        notes->stop();
    }
}

TEST_F(LiveNotesRelayTest, ARefusedTokenIsRenewedOnceAndTheLinesClearTheIssue)
{
    // The first slice meets the 502. The second meets the 401 with token A1, and its retry with
    // the renewed token A2 gets the standing answer: three requests in all.
    relay->queue(FakeRelay::failure(502));
    relay->queue(FakeRelay::failure(401));
    relay->answer(timed({segment(1, 3, QStringLiteral("on commence"))}));
    open();
    deliver(QStringLiteral("Participants"), 0);
    // The 502 shows the issue before the second slice is handed over.
    ASSERT_TRUE(until([&] { return lastIssue() == LiveNotes::issueText(); }));
    deliver(QStringLiteral("Participants"), 20);
    ASSERT_TRUE(until([&] { return !shown.isEmpty(); }));

    const auto posts = relay->posts();
    ASSERT_EQ(posts.size(), 3);
    EXPECT_EQ(posts[1].header("Authorization"), QByteArrayLiteral("Bearer A1"));
    EXPECT_EQ(posts[2].header("Authorization"), QByteArrayLiteral("Bearer A2"));
    // Time 21 is the slice's start (20) plus the segment's start (1).
    EXPECT_EQ(shown.last(),
        (QList<MeetingLine>{{21, QStringLiteral("Participants"), QStringLiteral("on commence")}}));
    // A slice that yields lines clears the issue left by the earlier failure.
    EXPECT_EQ(lastIssue(), std::nullopt);
}

// Failures of one slice: those of the account end the live text for the rest of the meeting
// (nothing more is sent, what was gathered stays); the others show the issue and the next
// slice goes on.
TEST_F(LiveNotesRelayTest, EachFailureEitherEndsTheLiveTextOrLetsTheNextSliceGoOn)
{
    struct Case {
        const char *what;
        std::function<void(fakes::FakeRelay &)> script;
        bool ends;
        int sent; // requests the failing slice made
        bool fileMissing = false;
    };
    // Wraps one reply into a script that queues it for the next request.
    const auto answers
        = [](fakes::ScriptedAnswer answer) { return [answer](fakes::FakeRelay &r) { r.queue(answer); }; };
    fakes::ScriptedAnswer notJson;
    notJson.body = QByteArrayLiteral("<html>oups</html>");
    // Only account failures end the live text. The refused token sends twice (the request, then
    // its retry with a renewed token), and the sign-out sends nothing; every other failure costs
    // exactly one request, except the missing file, which sends none.
    const QList<Case> cases{
        {"daily limit", answers(FakeRelay::failure(403, QStringLiteral("plafond_jour"))), true, 1},
        {"token refused twice",
            [](fakes::FakeRelay &r) {
                r.queue(FakeRelay::failure(401));
                r.queue(FakeRelay::failure(403, QStringLiteral("non_connecte")));
            },
            true, 2},
        {"signed out in the middle", [](fakes::FakeRelay &r) { r.signOut(); }, true, 0},
        {"too large", answers(FakeRelay::failure(413)), false, 1},
        {"busy", answers(FakeRelay::failure(429)), false, 1},
        {"upstream busy", answers(FakeRelay::failure(502, QStringLiteral("groq"), 429)), false, 1},
        {"upstream failed", answers(FakeRelay::failure(502)), false, 1},
        {"not JSON", answers(notJson), false, 1},
        {"slower than the limit", answers(FakeRelay::text(QStringLiteral("tard"), milliseconds(3000))), false,
            1},
        {"slice file gone before its upload", [](fakes::FakeRelay &) {}, false, 0, true},
    };
    RelayTimeouts limits;
    // 400 ms is below the 3000 ms delay of the slow answer, so that answer arrives too late.
    limits.meetingSlices = milliseconds(400);
    for (const Case &c : cases) {
        notes.reset();
        relay.reset();
        relay = std::make_unique<fakes::FakeRelay>();
        Relay::setTimeouts(limits);
        shown.clear();
        issues.clear();
        relay->answer(timed({segment(0, 1, QStringLiteral("avant"))}));
        open();
        deliver(QStringLiteral("Toi"), 0);
        // The first slice always succeeds, giving the line "avant" and the coverage {0, 20} that
        // must survive whatever follows.
        ASSERT_TRUE(until([&] { return !shown.isEmpty(); })) << c.what;

        c.script(*relay);
        // Posts are counted before the failing slice and again once the issue shows, so the
        // difference is what that slice alone sent.
        const int sentBefore = int(relay->posts().size());
        deliver(QStringLiteral("Toi"), 20, 20, !c.fileMissing);
        ASSERT_TRUE(until([&] { return lastIssue() == LiveNotes::issueText(); })) << c.what;
        // The failed slice is not covered: the end of the meeting transcribes it again.
        settle(50);
        const int sentForFailure = int(relay->posts().size());
        deliver(QStringLiteral("Toi"), 40);
        if (c.ends) {
            // When the live text has ended, the slice at 40 must send nothing, even after 300 ms
            // of event processing, and the slice folder is already gone.
            settle(300);
            EXPECT_EQ(relay->posts().size(), sentForFailure) << c.what;
            EXPECT_EQ(lastIssue(), LiveNotes::issueText()) << c.what;
            EXPECT_FALSE(QFile::exists(notes->folder())) << c.what;
        } else {
            EXPECT_TRUE(until([&] { return shown.size() == 2; })) << c.what;
            EXPECT_EQ(lastIssue(), std::nullopt) << c.what;
        }
        EXPECT_EQ(sentForFailure - sentBefore, c.sent) << c.what;
        const LiveRecord record = test_support::waitTask(notes->finish());
        // {20, 40} is never covered. Endings also lose {40, 60}, because the slice at 40 is never
        // sent.
        const QList<Span> covered = c.ends ? QList<Span>{{0, 20}} : QList<Span>{{0, 20}, {40, 60}};
        EXPECT_EQ(record.mine.covered, covered) << c.what;
        // Lines gathered before the failure stay in the record in every case.
        EXPECT_EQ(record.mine.lines.first().text, QStringLiteral("avant")) << c.what;
    }
}

TEST_F(LiveNotesRelayTest, WhereASliceIsTranscribed)
{
    struct Case {
        const char *what;
        bool local;
        State state;
        std::optional<int> relayStatus; // none: the relay answers with a line
        int requests;
        bool onDevice;
        bool issue;
    };
    // On this computer with a ready model, the slice is sent nowhere else. While the model loads,
    // the relay is used and a relay failure only shows the issue. Online with a ready model, the
    // model is used only after the relay fails; when the relay answers, the model is not asked.
    const QList<Case> cases{
        {"asked on this computer, model ready", true, State::Ready, std::nullopt, 0, true, false},
        {"asked on this computer, model still loading", true, State::Loading, std::nullopt, 1, false, false},
        {"relay failure not retried while the model loads", true, State::Loading, 502, 1, false, true},
        {"online, relay failed, model ready", false, State::Ready, 502, 1, true, false},
        {"online, relay answered, model ready", false, State::Ready, std::nullopt, 1, false, false},
    };
    for (const Case &c : cases) {
        notes.reset();
        relay.reset();
        relay = std::make_unique<fakes::FakeRelay>();
        if (c.relayStatus)
            relay->answer(FakeRelay::failure(*c.relayStatus));
        else
            relay->answer(timed({segment(0, 1, QStringLiteral("du relais"))}));
        // model is a fixture member shared by every case, so its recorded calls are cleared and
        // its state and answer are set again each time.
        model.segmented.clear();
        model.background.clear();
        model.setState(c.state);
        model.answerSegments(TranscriptSegments{{0, 1, QStringLiteral("de l'ordinateur")}});
        setLocalTranscription(c.local);
        shown.clear();
        issues.clear();
        open();
        deliver(QStringLiteral("Participants"), 0);
        // Waits for either outcome, since the failing case shows an issue and no lines.
        ASSERT_TRUE(until([&] { return !shown.isEmpty() || !issues.isEmpty(); })) << c.what;
        EXPECT_EQ(relay->posts().size(), c.requests) << c.what;
        EXPECT_EQ(model.segmented.size(), c.onDevice ? 1 : 0) << c.what;
        if (c.onDevice) {
            // The one on-device call records true in background.
            EXPECT_EQ(model.background, QList<bool>{true}) << c.what;
        }
        EXPECT_EQ(lastIssue().has_value(), c.issue) << c.what;
        if (!c.issue) {
            ASSERT_FALSE(shown.isEmpty()) << c.what;
            // value(0) would return a default line on an empty list, so the assertion just above
            // it comes first.
            EXPECT_EQ(shown.last().value(0).text,
                c.onDevice ? QStringLiteral("de l'ordinateur") : QStringLiteral("du relais"))
                << c.what;
        }
        notes->stop();
    }
}

} // namespace
