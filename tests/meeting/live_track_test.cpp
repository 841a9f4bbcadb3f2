// A live track end to end on synthetic tones: slices written as AAC files, placed in
// seconds from the meeting start on the monotonic clock, callbacks on the track's worker;
// pausing, failures, a stopped track, broken samples, clock jumps and a missing folder; a slice
// written while heard, and nothing left of one given up before its cut.
#include "meeting/live_audio.h"
#include "meeting/live_track.h"

#include "fakes/manual_timeline.h"
#include "platform/audio_file_decoder.h"
#include "platform/m4a_writer.h"

#include "fakes/fake_clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>

namespace {

// Runs LiveTrack end to end on a hand-moved timeline. Tests push synthetic tones, finish or drain
// the track's worker, and then inspect the callbacks and the AAC slice files left in a temporary
// folder. The fixture sets the host clock to 1000 s and attaches Reports, whose callbacks run on
// the worker and therefore take a mutex. Slice starts are in seconds from the meeting start given
// to the track, on that same timeline. The last tests cover LiveAudio::SliceFile, which writes a
// slice with a gain raising quiet speech and removes files it gives up, and gainFor's gain for a
// given peak.
constexpr int rate = LiveChunker::rate;

std::vector<float> speech(double seconds, int channels = 1, int sampleRate = rate)
{
    const size_t frames = size_t(std::llround(seconds * sampleRate));
    std::vector<float> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)]
                = float(std::sin(double(i) * 0.06 * rate / sampleRate)) * 0.3f;
    }
    return out;
}

std::vector<float> quiet(double seconds)
{
    return std::vector<float>(size_t(std::llround(seconds * rate)), 0.0f);
}

// What the track reported, from its worker.
struct Reports {
    // Guards the lists, because the callbacks run on the track's worker rather than on the test
    // thread.
    std::mutex mutex;
    std::vector<LiveChunk> chunks;
    std::vector<std::pair<double, double>> silent;
    int failures = 0;

    void attach(LiveTrack &track)
    {
        track.onChunk = [this](const LiveChunk &chunk) {
            std::lock_guard lock(mutex);
            chunks.push_back(chunk);
        };
        // The third argument is not recorded.
        track.onSilent = [this](double start, double seconds, float) {
            std::lock_guard lock(mutex);
            silent.emplace_back(start, seconds);
        };
        track.onFailure = [this] {
            std::lock_guard lock(mutex);
            ++failures;
        };
    }
};

class LiveTrackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // 1'000'000 ms puts the host clock at 1000 s, so a meeting start of 990 places audio heard
        // now at 10 s.
        timeline.advance(1'000'000); // the host clock reads 1000 s
    }

    std::unique_ptr<LiveTrack> makeTrack(double meetingStart, float silence = 0.08f)
    {
        auto track = std::make_unique<LiveTrack>(
            QStringLiteral("Toi"), QStringLiteral("test"), folder.path(), meetingStart, silence, &timeline);
        reports.attach(*track);
        return track;
    }

    // Pushes mono 16 kHz audio in 0.1 s buffers, timed from `start` on the host clock, or
    // untimed.
    static void push(LiveTrack &track, const std::vector<float> &samples, std::optional<double> start = {})
    {
        // 1600 samples are 0.1 s. Each buffer's time is the start plus its offset: the third
        // buffer of a push from 1010 s gets 1010.2.
        for (size_t at = 0; at < samples.size(); at += 1600) {
            const size_t n = std::min<size_t>(1600, samples.size() - at);
            std::optional<double> time;
            if (start)
                time = *start + double(at) / rate;
            // The track's own lock is held around each pushLocked call.
            std::lock_guard lock(track.lock());
            track.pushLocked(std::span(samples).subspan(at, n), 1, rate, time);
        }
    }

    QTemporaryDir folder;
    fakes::ManualTimeline timeline;
    Reports reports;
};

TEST_F(LiveTrackTest, FinishingAfterFiveSecondsWritesOneAacSliceFromTheMeetingStart)
{
    const auto track = makeTrack(990.0);
    EXPECT_EQ(track->label(), QStringLiteral("parlio.direct.test"));
    push(*track, speech(5));
    // finishForTest flushes the remaining 5 s as a "fin" slice.
    track->finishForTest();
    ASSERT_EQ(reports.chunks.size(), 1u);
    const LiveChunk &chunk = reports.chunks[0];
    EXPECT_EQ(chunk.reason, QStringLiteral("fin"));
    // 10.0 = 1000 s on the host clock − 990 s meeting start; untimed audio is placed at the
    // clock's reading.
    EXPECT_EQ(chunk.start, 10.0);
    EXPECT_EQ(chunk.seconds, 5.0);
    EXPECT_EQ(chunk.who, QStringLiteral("Toi"));
    // The first slice file is numbered 1 in the track's folder.
    EXPECT_EQ(chunk.path, folder.filePath(QStringLiteral("test-1.m4a")));
    const auto facts = platform::probeAudioFile(chunk.path);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->codec, QStringLiteral("aac"));
    EXPECT_EQ(facts->rate, 16000);
    EXPECT_EQ(facts->channels, 1);
    EXPECT_NEAR(facts->seconds, 5.0, 0.1);
}

TEST_F(LiveTrackTest, AudioHeardBeforeTheMeetingStartIsPlacedAtZero)
{
    // The meeting starts at 1005 s, after the clock's 1000 s, so the negative start is held at 0.
    const auto track = makeTrack(1005.0);
    push(*track, speech(3));
    track->finishForTest();
    ASSERT_EQ(reports.chunks.size(), 1u);
    EXPECT_EQ(reports.chunks[0].start, 0.0);
}

TEST_F(LiveTrackTest, ASilentSliceIsOnlyReported)
{
    const auto track = makeTrack(990.0);
    // 4 s of zeros make a silent slice: it is reported as (10, 4), with no chunk and no file.
    push(*track, quiet(4));
    track->finishForTest();
    EXPECT_TRUE(reports.chunks.empty());
    ASSERT_EQ(reports.silent.size(), 1u);
    EXPECT_EQ(reports.silent[0], (std::pair{10.0, 4.0}));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(LiveTrackTest, AWallClockJumpBeforeTheTrackIsMadeMovesNoSlice)
{
    // The meeting starts at 1000 s on the host clock; before live text is turned on ten
    // seconds later, the wall clock is set back an hour.
    fakes::ManualClock wall;
    const double meetingStart = double(timeline.nowMs()) / 1000.0;
    // Only the wall clock moves back; the track reads the timeline, which has moved 10 s forward.
    timeline.advance(10'000);
    wall.advance(-3600);
    const auto track = makeTrack(meetingStart);
    // 25 s of speech and then 0.3 s of quiet cut once at the pause, starting at 1010 − 1000 = 10
    // s.
    push(*track, speech(25), 1010.0);
    push(*track, quiet(0.3), 1035.0);
    track->finishForTest();
    ASSERT_EQ(reports.chunks.size(), 1u);
    EXPECT_EQ(reports.chunks[0].start, 10.0);
    EXPECT_EQ(reports.chunks[0].reason, QStringLiteral("pause"));
}

struct UnreadableCase {
    int unreadable;
    bool thenGood;
    int failures;
};

TEST_F(LiveTrackTest, TheFifthUnreadableBufferInARowFailsTheTrackOnce)
{
    // Each case gives the number of unreadable buffers in a row, whether a readable one follows
    // the last, and the failures expected.
    const UnreadableCase cases[] = {{5, false, 1}, {8, false, 1}, {4, true, 0}};
    for (const UnreadableCase &c : cases) {
        reports.failures = 0;
        const auto track = makeTrack(990.0);
        const std::vector<float> three(3, 0.1f);
        track->feed({}, 0, 0, 1.0); // empty: counts for nothing
        for (int i = 0; i < c.unreadable; ++i) {
            // Three kinds of unreadable buffer come in turn: zero channels, a zero rate, and three
            // samples that don't fill whole stereo frames.
            switch (i % 3) {
            case 0:
                track->feed(three, 0, 48000, std::nullopt);
                break;
            case 1:
                track->feed(three, 1, 0, std::nullopt);
                break;
            default:
                track->feed(three, 2, 48000, std::nullopt);
                break; // half a frame
            }
            // In the four-then-good case, a readable buffer right after the fourth ends the run
            // before a fifth can come.
            if (c.thenGood && i == c.unreadable - 1)
                track->feed(three, 1, 48000, std::nullopt);
        }
        track->finishForTest();
        // Eight in a row still give one failure; the sixth to eighth add none.
        EXPECT_EQ(reports.failures, c.failures) << c.unreadable;
        EXPECT_EQ(track->failed(), c.failures > 0) << c.unreadable;
    }
}

TEST_F(LiveTrackTest, ResumingStartsAFreshSliceAtTheResumeTime)
{
    const auto track = makeTrack(1000.0);
    push(*track, speech(8), 1000.0);
    // Pausing drops the 8 s buffered so far, and no slice comes of it.
    track->setPaused(true);
    push(*track, speech(4), 1008.0); // ignored
    track->setPaused(false);
    push(*track, speech(5), 1012.0);
    track->finishForTest();
    ASSERT_EQ(reports.chunks.size(), 1u);
    // The only slice starts at the resume time, 1012 − 1000 = 12 s, and holds just the 5 s after
    // it.
    EXPECT_EQ(reports.chunks[0].start, 12.0);
    EXPECT_EQ(reports.chunks[0].seconds, 5.0);
}

TEST_F(LiveTrackTest, AStoppedTrackWritesNothingMoreAndCallsNothing)
{
    const auto track = makeTrack(1000.0);
    // The first slice's callback holds the worker until the second slice is queued.
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    bool entered = false;
    // The first pause-cut slice enters onChunk and blocks there until `open` is set, so the second
    // slice is cut while the worker is busy.
    track->onChunk = [&](const LiveChunk &chunk) {
        std::unique_lock lock(gate);
        entered = true;
        opened.notify_all();
        opened.wait(lock, [&] { return open; });
        std::lock_guard reportLock(reports.mutex);
        reports.chunks.push_back(chunk);
    };
    push(*track, speech(25), 1000.0);
    push(*track, quiet(0.3), 1025.0);
    {
        std::unique_lock lock(gate);
        // Waits until the worker is inside the first callback before queuing the second slice.
        opened.wait(lock, [&] { return entered; });
    }
    push(*track, speech(25), 1025.3);
    push(*track, quiet(0.3), 1050.3);
    // Stops while the second slice is queued and the first callback is still blocked.
    track->stop();
    {
        std::lock_guard lock(gate);
        open = true;
    }
    opened.notify_all();
    // Audio pushed after stop must be ignored as well.
    push(*track, speech(3), 1051.0);
    track->finishForTest();
    // Only the slice delivered before stop is reported. The queued one never gets its file
    // test-2.m4a, and the later audio gets no silent report.
    EXPECT_EQ(reports.chunks.size(), 1u);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("test-2.m4a"))));
    EXPECT_TRUE(reports.silent.empty());
}

TEST_F(LiveTrackTest, NonFiniteSamplesCountAsSilence)
{
    const auto track = makeTrack(990.0);
    std::vector<float> broken = speech(5);
    // A NaN every 97 samples, plus infinities at 5 and 6, must leave the peak finite and the file
    // at its full 5 s.
    for (size_t i = 0; i < broken.size(); i += 97)
        broken[i] = std::numeric_limits<float>::quiet_NaN();
    broken[5] = std::numeric_limits<float>::infinity();
    broken[6] = -std::numeric_limits<float>::infinity();
    push(*track, broken);
    track->finishForTest();
    ASSERT_EQ(reports.chunks.size(), 1u);
    EXPECT_TRUE(std::isfinite(reports.chunks[0].peak));
    EXPECT_NEAR(reports.chunks[0].peak, 0.73f, 0.02f);
    const auto facts = platform::probeAudioFile(reports.chunks[0].path);
    ASSERT_TRUE(facts.has_value());
    EXPECT_NEAR(facts->seconds, 5.0, 0.1);
}

struct JumpCase {
    double jump; // added to the presentation times after 10 s
    bool trou;
};

TEST_F(LiveTrackTest, PresentationTimesThatGoBackOrLeapAMinuteAreAnchoredAgain)
{
    // Each case shifts the stamps of the last 20 blocks. Going back 5 s or 200 s, or ahead 100 s,
    // is anchored again with no gap; going ahead 30 s is taken as a gap and cuts a "trou".
    const JumpCase cases[] = {{-5.0, false}, {-200.0, false}, {100.0, false}, {30.0, true}};
    for (const JumpCase &c : cases) {
        reports.chunks.clear();
        const auto track = makeTrack(0.0);
        const std::vector<float> block = speech(0.5);
        for (int i = 0; i < 40; ++i) {
            // Stamps start at 7 s and step 0.5 s per block, and the timeline advances the same 0.5
            // s.
            const double pts = 7.0 + i * 0.5 + (i >= 20 ? c.jump : 0.0);
            track->feed(block, 1, rate, pts);
            timeline.advance(500);
        }
        track->finishForTest();
        bool sawTrou = false;
        for (const LiveChunk &chunk : reports.chunks)
            sawTrou = sawTrou || chunk.reason == QStringLiteral("trou");
        EXPECT_EQ(sawTrou, c.trou) << c.jump;
    }
}

TEST_F(LiveTrackTest, AFolderThatDisappearedLosesOneSliceAndTheNextIsWritten)
{
    // The track's folder doesn't exist yet, so the first slice (25.3 s, cut at the pause) can't be
    // written and is lost without a report.
    const QString gone = folder.filePath(QStringLiteral("direct"));
    auto track = std::make_unique<LiveTrack>(
        QStringLiteral("Toi"), QStringLiteral("test"), gone, 1000.0, 0.08f, &timeline);
    reports.attach(*track);
    push(*track, speech(25), 1000.0);
    push(*track, quiet(0.3), 1025.0);
    track->finishForTest();
    EXPECT_TRUE(reports.chunks.empty());
    ASSERT_TRUE(QDir().mkpath(gone));
    push(*track, speech(4), 1025.3);
    track->finishForTest();
    ASSERT_EQ(reports.chunks.size(), 1u);
    // The slice number went on to 2 although slice 1 was never written, and test-2.m4a is the only
    // file.
    EXPECT_EQ(reports.chunks[0].path, gone + QStringLiteral("/test-2.m4a"));
    EXPECT_EQ(QDir(gone).entryList(QDir::Files), QStringList{QStringLiteral("test-2.m4a")});
}

TEST_F(LiveTrackTest, ARateOrChannelChangeRebuildsTheConverterAndAHourHoldsOneSliceAtMost)
{
    // A silence threshold of −1: the expected total of 184 s counts every slice as a chunk.
    const auto track = makeTrack(1000.0, -1.0f);
    // 2 s of stereo at 48 kHz, then 2 s of mono at 44.1 kHz, each in a format that differs from
    // the one before.
    track->feed(speech(2, 2, 48000), 2, 48000, std::nullopt);
    track->feed(speech(2, 1, 44100), 1, 44100, std::nullopt);
    qsizetype most = 0;
    const std::vector<float> minute = speech(60);
    for (int i = 0; i < 3; ++i) {
        // Three minutes in 1 s pieces at 16 kHz, with the buffered size sampled after each piece.
        for (size_t at = 0; at < minute.size(); at += 16000) {
            track->feed(std::span(minute).subspan(at, 16000), 1, rate, std::nullopt);
            most = std::max(most, track->bufferedSamples());
        }
    }
    track->finishForTest();
    EXPECT_FALSE(track->failed());
    // 480000 samples = 30 s: the buffer never holds more than one slice's worth.
    EXPECT_LE(most, 480000);
    double total = 0;
    for (const LiveChunk &chunk : reports.chunks)
        total += chunk.seconds;
    // 184 = 2 + 2 + 180 s, so no audio is lost across the format changes.
    EXPECT_NEAR(total, 184.0, 0.05);
}

// How a slice being written can end before its cut. Whichever it is, its file goes.
struct GivenUpCase {
    const char *name;
    std::function<void(LiveTrack &)> end;
};

TEST_F(LiveTrackTest, ASliceIsWrittenWhileHeardAndOneGivenUpBeforeItsCutLeavesNoFile)
{
    // Three ways end a slice that is being written: a pause, a stop, or unreadableLimit buffers
    // with zero channels followed by resetFailure.
    const GivenUpCase cases[] = {
        {"pause", [](LiveTrack &track) { track.setPaused(true); }},
        {"stop", [](LiveTrack &track) { track.stop(); }},
        {"failure then reset",
            [](LiveTrack &track) {
                const std::vector<float> three(3, 0.1f);
                for (int i = 0; i < LiveTrack::unreadableLimit; ++i)
                    track.feed(three, 0, rate, std::nullopt);
                track.resetFailure();
            }},
    };
    for (const GivenUpCase &c : cases) {
        reports.chunks.clear();
        const auto track = makeTrack(1000.0);
        push(*track, speech(5), 1000.0);
        // drainForTest lets the worker handle the 5 s without ending the slice, so its file exists
        // before any cut.
        track->drainForTest();
        EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("test-1.m4a")))) << c.name;
        c.end(*track);
        track->finishForTest();
        EXPECT_TRUE(reports.chunks.empty()) << c.name;
        // The given-up slice is neither reported nor kept, and the folder ends empty.
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << c.name;
    }
}

TEST_F(LiveTrackTest, AGapAfterAShortStretchDropsItsFileAndTheNextSliceHoldsOnlyWhatFollows)
{
    const auto track = makeTrack(1000.0);
    push(*track, speech(1.5), 1000.0);
    track->drainForTest();
    ASSERT_TRUE(QFile::exists(folder.filePath(QStringLiteral("test-1.m4a"))));
    // 1.5 s from 1000 s and then 3 s from 1010 s: an 8.5 s gap after a stretch too short to keep.
    push(*track, speech(3), 1010.0);
    track->finishForTest();
    ASSERT_EQ(reports.chunks.size(), 1u);
    EXPECT_EQ(reports.chunks[0].start, 10.0);
    // The dropped stretch's file name, test-1.m4a, is reused for the slice after the gap, which
    // holds only that slice's 3 s.
    EXPECT_EQ(reports.chunks[0].path, folder.filePath(QStringLiteral("test-1.m4a")));
    const auto facts = platform::probeAudioFile(reports.chunks[0].path);
    ASSERT_TRUE(facts.has_value());
    EXPECT_NEAR(facts->seconds, 3.0, 0.1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("test-1.m4a")});
}

// The root mean square of samples [from, to) of `audio`.
double rms(const std::vector<float> &audio, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(audio[i]) * audio[i];
    // Divides by the range length, so from must be below to.
    return std::sqrt(sum / double(to - from));
}

TEST(LiveAudio, QuietSpeechIsRaisedUntilALouderPassageLowersTheGainFromThere)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("slice.m4a"));
    auto file = LiveAudio::SliceFile::create(path);
    ASSERT_TRUE(file);
    std::vector<float> soft = speech(2);
    for (float &sample : soft)
        sample /= 6; // peak 0.05: raised 12 times
    const std::vector<float> loud = speech(2); // peak 0.3: raised 3 times
    ASSERT_TRUE(file->append(soft));
    ASSERT_TRUE(file->append(loud));
    ASSERT_TRUE(file->finish());
    const auto decoded = platform::decodeAudioFileMono(path, rate);
    ASSERT_TRUE(decoded.has_value());
    // Allows 1600 frames (0.1 s) fewer than the 4 s written.
    ASSERT_GE(decoded->samples.size(), size_t(4 * rate - 1600));
    // The rms of a sine of amplitude A is A·√0.5: 0.05 × 12 = 0.6 for the soft part and 0.3 × 3 =
    // 0.9 for the loud part. The windows are 0.5 to 1.5 s and 2.5 to 3.5 s.
    const double sine = std::sqrt(0.5);
    // Away from the encoder's start and from the change.
    EXPECT_NEAR(rms(decoded->samples, rate / 2, 3 * rate / 2), 0.6 * sine, 0.03);
    EXPECT_NEAR(rms(decoded->samples, 5 * rate / 2, 7 * rate / 2), 0.9 * sine, 0.05);
}

TEST(LiveAudio, AFileGivenUpOrLeftEmptyIsRemoved)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("slice.m4a"));
    {
        auto file = LiveAudio::SliceFile::create(path);
        ASSERT_TRUE(file && file->append(speech(1)));
        EXPECT_TRUE(QFile::exists(path));
    }
    // Leaving the scope destroyed the file object without finish, which removed the partly written
    // slice.
    EXPECT_FALSE(QFile::exists(path));
    auto empty = LiveAudio::SliceFile::create(path);
    ASSERT_TRUE(empty);
    // finish with nothing appended fails and removes the file.
    EXPECT_FALSE(empty->finish());
    EXPECT_FALSE(QFile::exists(path));
    // A missing parent folder makes create itself fail.
    EXPECT_FALSE(LiveAudio::SliceFile::create(folder.filePath(QStringLiteral("gone/slice.m4a"))));
}

TEST(LiveAudio, RaisesQuietSpeechTowardsNinetyPercentAtMostTwelveTimes)
{
    // 0.9 / 0.3 = 3, and 0.9 / 0.05 = 18 is held to 12; 0.6, 0.5 and the near-silent 0.0004 all
    // keep a gain of 1.
    const std::pair<float, float> cases[]
        = {{0.3f, 3.0f}, {0.05f, 12.0f}, {0.6f, 1.0f}, {0.0004f, 1.0f}, {0.5f, 1.0f}};
    for (const auto &[peak, gain] : cases)
        EXPECT_FLOAT_EQ(LiveAudio::gainFor(peak), gain) << peak;
}

} // namespace
