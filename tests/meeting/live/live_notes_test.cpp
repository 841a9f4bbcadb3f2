// The live transcript's own rules: the queue of each side, watching, lines and coverage,
// the displayed list, finish and stop, the microphone's state, and the slice folders.
#include "live_notes_fixture.h"

#include "meeting/meeting_processor.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using fakes::FakeRelay;

// deliver sends "Toi" to the microphone's track and every other name to the system track.
const QString you = QStringLiteral("Toi");
const QString others = QStringLiteral("Participants");

class LiveNotesTest : public LiveNotesFixture {
protected:
    // Shows one line of `who` at `start` (one slice answered with one segment at its start).
    void show(const QString &who, double start, const QString &text)
    {
        // A segment at 0 makes the line's time equal to the slice's start.
        relay->answer(timed({segment(0, 1, text)}));
        const qsizetype before = shown.size();
        deliver(who, start);
        ASSERT_TRUE(until([&] { return shown.size() > before; })) << text.toStdString();
    }
    static QByteArray sliceSent(const fakes::RecordedRequest &request)
    {
        // The "fichier" field carries the slice's bytes, which deliver wrote as "SLICE " plus the
        // file name.
        return FakeRelay::field(request, QStringLiteral("fichier"));
    }
    static QByteArray bytesOf(const LiveChunk &chunk)
    {
        return "SLICE " + QFileInfo(chunk.path).fileName().toUtf8();
    }
};

TEST_F(LiveNotesTest, EachSideKeepsTwoSlicesWaitingAndOneInFlight)
{
    relay->answer(timed({segment(0, 1, QStringLiteral("oui"))}));
    // Requests reach the server but get no reply until release, so the first slice stays in
    // flight.
    relay->server.hold();
    open();
    const LiveChunk first = deliver(others, 0);
    ASSERT_TRUE(relay->waitForPosts(1));
    // With the slice at 0 in flight, 20, 40 and 60 arrive. Only two may wait, so the oldest
    // waiting one, 20, is dropped and its file deleted.
    const LiveChunk dropped = deliver(others, 20);
    const LiveChunk second = deliver(others, 40);
    const LiveChunk third = deliver(others, 60);
    EXPECT_FALSE(QFile::exists(dropped.path));
    EXPECT_TRUE(QFile::exists(second.path));
    EXPECT_TRUE(QFile::exists(third.path));
    // The user's side does not wait behind the other one.
    const LiveChunk yours = deliver(you, 10);
    // The user's slice goes out while the other side is still blocked: two requests are
    // outstanding.
    ASSERT_TRUE(relay->waitForPosts(2));
    EXPECT_EQ(relay->posts().size(), 2);

    relay->server.release();
    ASSERT_TRUE(relay->waitForPosts(4));
    const LiveRecord record = test_support::waitTask(notes->finish());
    QList<QByteArray> sent;
    for (const auto &request : relay->posts())
        sent << sliceSent(request);
    // After release the other side sends its two waiting slices in order; 20 never appears.
    EXPECT_EQ(sent, (QList<QByteArray>{bytesOf(first), bytesOf(yours), bytesOf(second), bytesOf(third)}));
    // The dropped slice leaves {20, 40} uncovered.
    EXPECT_EQ(record.theirs.covered, (QList<Span>{{0, 20}, {40, 60}, {60, 80}}));
    EXPECT_EQ(record.mine.covered, (QList<Span>{{10, 30}}));
    // Every slice file is deleted once it has been handled.
    for (const LiveChunk &chunk : {first, second, third, yours})
        EXPECT_FALSE(QFile::exists(chunk.path)) << chunk.path.toStdString();
}

TEST_F(LiveNotesTest, HiddenLiveTextCutsNothingAndDropsItsSlicesButTakesTheAnswerInFlight)
{
    relay->answer(timed({segment(0, 1, QStringLiteral("déjà parti"))}));
    relay->server.hold();
    open();
    // 1600 samples in one channel at 16000 Hz are 0.1 s of steady sound.
    const std::vector<float> speech(1600, 0.3f);
    notes->system()->feed(speech, 1, 16000, std::nullopt);
    EXPECT_GT(notes->system()->bufferedSamples(), 0);

    deliver(others, 0);
    ASSERT_TRUE(relay->waitForPosts(1));
    const LiveChunk waiting = deliver(others, 20);
    // Hiding deletes the waiting slice at once.
    notes->setWatching(false);
    EXPECT_FALSE(QFile::exists(waiting.path));
    const LiveChunk hidden = deliver(others, 40);
    EXPECT_FALSE(QFile::exists(hidden.path));
    notes->system()->feed(speech, 1, 16000, std::nullopt);
    mic.track->feed(speech, 1, 16000, std::nullopt);
    // Once hidden, both tracks keep no samples, so no slice is cut from them.
    EXPECT_EQ(notes->system()->bufferedSamples(), 0);
    EXPECT_EQ(mic.track->bufferedSamples(), 0);

    relay->server.release();
    ASSERT_TRUE(until([&] { return !shown.isEmpty(); }));
    // The answer already in flight is still shown, and it covers its slice.
    EXPECT_EQ(shown.last(), (QList<MeetingLine>{{0, others, QStringLiteral("déjà parti")}}));
    const LiveRecord record = test_support::waitTask(notes->finish());
    EXPECT_EQ(record.theirs.covered, (QList<Span>{{0, 20}}));
    EXPECT_EQ(relay->posts().size(), 1);
}

TEST_F(LiveNotesTest, AnswersBecomeLinesAtTheSlicesTimeAndCoverIt)
{
    struct Case {
        const char *what;
        fakes::ScriptedAnswer answer;
        QList<MeetingLine> lines;
    };
    // All cases use a slice at 100 lasting 20 s. Segment times are added to 100 and texts are
    // trimmed. A bare text becomes one line at 100. Known invented phrases and blank segments are
    // dropped. Times outside the slice are brought into it (-3 to 100, 25 to 120). A segment whose
    // debut is a string is skipped, and once segments exist the top-level text is not used.
    const QList<Case> cases{
        {"segments placed from the slice's start",
            timed({segment(1, 2, QStringLiteral(" un ")), segment(2.5, 4, QStringLiteral("deux\n"))}),
            {{101, others, QStringLiteral("un")}, {102.5, others, QStringLiteral("deux")}}},
        {"text without segments: one line at the start", FakeRelay::text(QStringLiteral(" Bonjour à tous ")),
            {{100, others, QStringLiteral("Bonjour à tous")}}},
        {"only invented phrases", FakeRelay::text(QStringLiteral("Sous-titres réalisés par Amara.org")), {}},
        {"invented and empty segments left out",
            timed({segment(0, 1, QStringLiteral("Merci d'avoir regardé cette vidéo !")),
                segment(1, 2, QStringLiteral("  ")), segment(2, 3, QStringLiteral("reste"))}),
            {{102, others, QStringLiteral("reste")}}},
        {"times outside the slice brought into it",
            timed({segment(-3, 2, QStringLiteral("avant")), segment(25, 40, QStringLiteral("après"))}),
            {{100, others, QStringLiteral("avant")}, {120, others, QStringLiteral("après")}}},
        {"segments of the wrong types skipped",
            fakes::ScriptedAnswer::json(200,
                QJsonObject{{QStringLiteral("texte"), QStringLiteral("x bon")},
                    {QStringLiteral("segments"),
                        QJsonArray{
                            QJsonObject{{QStringLiteral("debut"), QStringLiteral("0")},
                                {QStringLiteral("fin"), 1}, {QStringLiteral("texte"), QStringLiteral("x")}},
                            segment(1, 2, QStringLiteral("bon"))}}}),
            {{101, others, QStringLiteral("bon")}}},
    };
    for (const Case &c : cases) {
        relay->answer(c.answer);
        issues.clear();
        open();
        deliver(others, 100, 20);
        ASSERT_TRUE(relay->waitForPosts(1)) << c.what;
        const LiveRecord record = test_support::waitTask(notes->finish());
        EXPECT_EQ(record.theirs.lines, c.lines) << c.what;
        // The slice counts as covered even when none of its lines survive.
        EXPECT_EQ(record.theirs.covered, (QList<Span>{{100, 120}})) << c.what;
        EXPECT_EQ(lastIssue(), std::nullopt) << c.what;
        // Clears this case's request so that waitForPosts(1) waits for the next case's request.
        relay->server.clearRequests();
    }
}

TEST_F(LiveNotesTest, ShownLinesKeepTimeOrderAndTheLast300WhileTheRecordKeepsAll)
{
    open();
    show(others, 10, QStringLiteral("a"));
    show(others, 30, QStringLiteral("d"));
    // b has the same time as a and comes after it; c at 20 is placed before d at 30.
    show(you, 10, QStringLiteral("b")); // same time: after the line already there
    show(you, 20, QStringLiteral("c")); // earlier than the last: in its place
    QStringList order;
    for (const MeetingLine &line : shown.last())
        order << line.text;
    EXPECT_EQ(order,
        (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));

    QJsonArray many;
    // 297 segments of 0.1 s reach 29.7, inside the 30 s slice, so none is moved. Placed from 40,
    // they all come after d.
    for (int i = 0; i < 297; ++i)
        many.append(segment(i * 0.1, i * 0.1 + 0.1, QStringLiteral("ligne %1").arg(i)));
    relay->answer(timed(many));
    deliver(others, 40, 30);
    ASSERT_TRUE(until([&] { return shown.size() == 5; }));
    const QList<MeetingLine> last = shown.last();
    // 4 + 297 = 301 lines, so the displayed list drops the earliest, a, and starts with b.
    ASSERT_EQ(last.size(), 300);
    EXPECT_EQ(last.first(), (MeetingLine{10, you, QStringLiteral("b")}));
    EXPECT_EQ(last.last().text, QStringLiteral("ligne 296"));
    const LiveRecord record = test_support::waitTask(notes->finish());
    // The record keeps every line: a, d and the 297 on the other side, b and c on the user's side.
    EXPECT_EQ(record.theirs.lines.size(), 2 + 297);
    EXPECT_EQ(record.theirs.lines.first(), (MeetingLine{10, others, QStringLiteral("a")}));
    EXPECT_EQ(record.mine.lines.size(), 2);
}

// Filtering the lines already shown a second time would take the user's first line for an
// echo once the echo after it is gone, and the line would vanish from the panel.
TEST_F(LiveNotesTest, AShownLineStaysWhenMoreLinesArrive)
{
    const QString seven = QStringLiteral("on garde la réunion de jeudi matin");
    const QString other = QStringLiteral("autre chose encore");
    const QList<MeetingLine> heard{
        {100, you, seven}, {110, you, other}, {111, others, other}, {116, others, seven}};
    const QList<MeetingLine> once = MeetingProcessor::withoutEcho(heard);
    ASSERT_TRUE(once.contains(heard[0]));
    // withoutEcho applied twice drops heard[0], so this case tells a list filtered once from a
    // list filtered again.
    ASSERT_FALSE(MeetingProcessor::withoutEcho(once).contains(heard[0])); // the fixture bites

    open();
    for (const MeetingLine &line : heard)
        show(line.who, line.t, line.text);
    // The display equals withoutEcho applied once to all the lines heard.
    EXPECT_EQ(shown.last(), once);
    show(others, 200, QStringLiteral("la suite"));
    show(others, 230, QStringLiteral("et la fin"));
    EXPECT_TRUE(shown.last().contains(heard[0]));
    // heard[0] is still shown after later lines arrive, and heard[1] stays out.
    EXPECT_FALSE(shown.last().contains(heard[1]));
}

TEST_F(LiveNotesTest, FinishWaitsForBothSidesAndStopRecordsNothingMore)
{
    // The same two requests in flight end once through finish and once through stop.
    for (const bool finishing : {true, false}) {
        shown.clear();
        relay->server.clearRequests();
        relay->answer(timed({segment(0, 1, QStringLiteral("en vol"))}));
        relay->server.hold();
        open();
        const QString folder = notes->folder();
        deliver(others, 0);
        deliver(you, 0);
        ASSERT_TRUE(relay->waitForPosts(2));

        std::optional<LiveRecord> record;
        // The coroutine writes through raw pointers, so record and notes must outlive it; both
        // stay alive until the end of the iteration.
        auto awaitFinish = [](LiveNotes *target, std::optional<LiveRecord> *out) -> QCoro::Task<> {
            out->emplace(co_await target->finish());
        };
        QCoro::Task<> waiting;
        if (finishing) {
            waiting = awaitFinish(notes.get(), &record);
            settle(200);
            // finish does not complete while either side still has a request in flight.
            EXPECT_FALSE(record.has_value());
        } else {
            notes->stop();
            // stop deletes the slice folder at once, without waiting for the requests.
            EXPECT_FALSE(QFile::exists(folder));
        }
        relay->server.release();
        if (finishing) {
            ASSERT_TRUE(until([&] { return record.has_value(); }));
            EXPECT_EQ(record->mine.lines, (QList<MeetingLine>{{0, you, QStringLiteral("en vol")}}));
            EXPECT_EQ(record->theirs.lines, (QList<MeetingLine>{{0, others, QStringLiteral("en vol")}}));
            // One display for each side's answer.
            EXPECT_EQ(shown.size(), 2);
        } else {
            settle(300);
            EXPECT_TRUE(shown.isEmpty());
            // After stop, the answers that arrive are neither shown nor recorded, and finish
            // returns an empty record.
            EXPECT_EQ(test_support::waitTask(notes->finish()), LiveRecord{});
        }
        EXPECT_FALSE(QFile::exists(folder));
    }
}

TEST_F(LiveNotesTest, StopGivesUpTheRequestsInFlight)
{
    // Each request waits for the client to hang up, at most 10 s.
    auto givenUp = std::make_shared<std::atomic<int>>(0);
    // The handler blocks until the request's stop token fires or 10 s pass; the predicate is never
    // true, so nothing else ends the wait. givenUp counts the requests whose token fired.
    relay->handle([givenUp](const fakes::RecordedRequest &request) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait_for(lock, request.stop, std::chrono::seconds(10), [] { return false; });
        if (request.stop.stop_requested())
            ++*givenUp;
        return FakeRelay::text(QStringLiteral("trop tard"));
    });
    open();
    deliver(others, 0);
    deliver(you, 0);
    ASSERT_TRUE(relay->waitForPosts(2));
    notes->stop();
    // 5 s is less than the handler's 10 s, so reaching 2 means stop cancelled both requests.
    EXPECT_TRUE(until([&] { return *givenUp == 2; }, 5));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LiveNotesTest, TheMicrophoneBackClearsTheIssueOnlyWhenNothingElseStands)
{
    struct Case {
        const char *what;
        std::function<void()> meanwhile;
        bool cleared;
    };
    // Only the microphone's own issue may be cleared by its return. A failure of the other track,
    // or a last transcription that failed, keeps the issue; a success after the failure does not.
    const QList<Case> cases{
        {"nothing else", [] {}, true},
        {"the other track failed",
            [this] {
                notes->system()->onFailure();
                settle(0);
            },
            false},
        {"the last transcription failed",
            [this] {
                relay->answer(FakeRelay::failure(502));
                const qsizetype before = issues.size();
                deliver(others, 0);
                ASSERT_TRUE(until([&] { return issues.size() > before; }));
            },
            false},
        {"a failure then a success",
            [this] {
                relay->queue(FakeRelay::failure(502));
                relay->answer(timed({segment(0, 1, QStringLiteral("revenu"))}));
                deliver(others, 0);
                deliver(others, 20);
                ASSERT_TRUE(until([&] { return !shown.isEmpty(); }));
            },
            true},
    };
    for (const Case &c : cases) {
        notes.reset();
        // A standing answer with no segments, so slices give no lines unless a case sets another
        // answer.
        relay->answer(timed({}));
        shown.clear();
        issues.clear();
        open();
        EXPECT_EQ(mic.starts, 1);
        mic.onState(false);
        // The microphone reporting false shows the issue.
        ASSERT_TRUE(until([&] { return lastIssue() == LiveNotes::issueText(); })) << c.what;
        c.meanwhile();
        mic.onState(true);
        settle(0);
        EXPECT_EQ(lastIssue(), c.cleared ? std::nullopt : std::optional<QString>(LiveNotes::issueText()))
            << c.what;
        notes->close();
        // close stops the microphone once. mic is then reset so the next case counts from zero;
        // the next case's notes.reset runs before the next factory call.
        EXPECT_EQ(mic.stops, 1);
        mic = MicDouble{};
    }
}

TEST_F(LiveNotesTest, EachInstanceKeepsItsOwnSliceFolderUntilItsOwnStop)
{
    relay->answer(timed({segment(0, 1, QStringLiteral("suite"))}));
    relay->server.hold();
    open();
    LiveNotes &first = *notes;
    MicDouble secondMic;
    // The second instance is not made with open: it has its own microphone double, no issue
    // callback and no microphone start.
    LiveNotes second(2000.0, secondMic.factory(), setup());
    QList<QList<MeetingLine>> secondLines;
    second.onLines = [&](QList<MeetingLine> lines) { secondLines.append(lines); };
    second.setWatching(true);

    EXPECT_NE(first.folder(), second.folder());
    for (const LiveNotes *one : {&first, &second}) {
        const QFileInfo info(one->folder());
        EXPECT_EQ(info.absolutePath(), platform::folders::privateTempDir());
        // 0x0077 covers every group and other permission bit, so only the owner may use the
        // folder.
        EXPECT_EQ(info.permissions().toInt() & 0x0077, 0) << one->folder().toStdString();
    }
    deliver(first, others, 0);
    deliver(second, others, 0);
    ASSERT_TRUE(relay->waitForPosts(2));
    deliver(first, others, 20);
    const LiveChunk waiting = deliver(second, others, 20);

    // Stopping the first removes only its own folder; the second's waiting slice is untouched.
    first.stop();
    EXPECT_FALSE(QFile::exists(first.folder()));
    EXPECT_TRUE(QFile::exists(waiting.path));
    relay->server.release();
    ASSERT_TRUE(until([&] { return secondLines.size() == 2; }));
    // Three requests: one in flight from each instance and the second's waiting slice. The first's
    // waiting slice went with its stop.
    EXPECT_EQ(relay->posts().size(), 3);
    second.stop();
    EXPECT_FALSE(QFile::exists(second.folder()));
}

TEST_F(LiveNotesTest, AFolderThatCannotBeMadeShowsTheIssueAtOnceAndTakesNoAudio)
{
    QFile blocker(QDir::home().filePath(QStringLiteral("pas-un-dossier")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LiveNotes::Setup nowhere = setup();
    // A path below a plain file, so the slice folder cannot be created.
    nowhere.scratch = blocker.fileName() + QStringLiteral("/sous");
    LiveNotes broken(1000.0, mic.factory(), nowhere);
    broken.onIssue = [&](std::optional<QString> issue) { issues.append(issue); };
    broken.startMic();
    broken.setWatching(true);
    EXPECT_TRUE(broken.folder().isEmpty());
    settle(0);
    // The issue is reported once, even before any audio arrives.
    EXPECT_EQ(issues, (QList<std::optional<QString>>{LiveNotes::issueText()}));

    const std::vector<float> speech(1600, 0.3f);
    broken.system()->feed(speech, 1, 16000, std::nullopt);
    // mic.track now belongs to the broken instance, since its factory call replaced the fixture's
    // track.
    mic.track->feed(speech, 1, 16000, std::nullopt);
    EXPECT_EQ(broken.system()->bufferedSamples(), 0);
    EXPECT_EQ(mic.track->bufferedSamples(), 0);
    // A working microphone does not make it look alive.
    mic.onState(true);
    settle(0);
    // The issue remains after the microphone reports true.
    EXPECT_EQ(issues.last(), LiveNotes::issueText());
}

TEST_F(LiveNotesTest, SilentSlicesAreCoveredWithoutARequest)
{
    open();
    // The other side covers 30 to 55 and the user's side 5 to 25, going by the coverage checked
    // below; no request is made for either.
    notes->system()->onSilent(30, 25, 0.01f);
    mic.track->onSilent(5, 20, 0.0f);
    settle(0);
    const LiveRecord record = test_support::waitTask(notes->finish());
    EXPECT_EQ(record.theirs.covered, (QList<Span>{{30, 55}}));
    EXPECT_EQ(record.mine.covered, (QList<Span>{{5, 25}}));
    EXPECT_TRUE(relay->posts().isEmpty());
}

} // namespace
