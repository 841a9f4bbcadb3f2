// The live microphone's steps on a scheduler the test moves by hand, as a table: what it
// reports and how often it opens an input for a missing, a silent, a speaking and a paused
// source, and a stop during a retry.
#include "meeting/live_mic.h"
#include "meeting/live_track.h"

#include "audio/capture/device_input.h"
#include "fakes/manual_timeline.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Steps run on the test's thread when advance() passes their time.
class ManualScheduler final : public LiveMic::Scheduler {
public:
    void post(std::function<void()> step) override { after(0ms, std::move(step)); }
    void after(std::chrono::milliseconds delay, std::function<void()> step) override
    {
        due_.emplace(std::pair{now_ + delay.count(), next_++}, std::move(step));
    }
    void advance(qint64 ms)
    {
        const qint64 end = now_ + ms;
        while (!due_.empty() && due_.begin()->first.first <= end) {
            auto step = std::move(due_.begin()->second);
            now_ = due_.begin()->first.first;
            due_.erase(due_.begin());
            step();
        }
        now_ = end;
    }
    qint64 now() const { return now_; }

private:
    std::map<std::pair<qint64, quint64>, std::function<void()>> due_;
    qint64 now_ = 0;
    quint64 next_ = 0;
};

class FakeInput final : public LiveMic::Input {
public:
    explicit FakeInput(int *open)
        : open_(open)
    {
        ++*open_;
    }
    ~FakeInput() override { stop(); }
    void stop() override
    {
        if (!stopped_)
            --*open_;
        stopped_ = true;
    }

private:
    int *open_;
    bool stopped_ = false;
};

struct Case {
    const char *name;
    bool opens; // an input is there and opens
    bool speaks; // it delivers sound every 100 ms
    bool paused; // the live text is hidden
    qint64 stopAt; // -1: never
    qint64 runFor;
    std::vector<std::pair<qint64, bool>> states; // (ms, hearing)
    int attempts;
};

class LiveMicTable : public ::testing::TestWithParam<Case> { };

TEST_P(LiveMicTable, ReportsAndReopensAsTheSourceBehaves)
{
    const Case &c = GetParam();
    QTemporaryDir dir;
    fakes::ManualTimeline timeline;
    auto track = std::make_shared<LiveTrack>(
        QStringLiteral("Toi"), QStringLiteral("micro"), dir.path(), 0.0, 0.08f, &timeline);
    track->setPaused(c.paused);

    auto owned = std::make_unique<ManualScheduler>();
    ManualScheduler *scheduler = owned.get();
    int attempts = 0;
    int open = 0;
    LiveMic::OnSound sound;
    std::vector<std::pair<qint64, bool>> states;
    LiveMic mic(
        track, [&](bool hearing) { states.emplace_back(scheduler->now(), hearing); }, std::move(owned),
        [&](LiveMic::OnSound onSound) -> std::unique_ptr<LiveMic::Input> {
            ++attempts;
            if (!c.opens)
                return nullptr;
            sound = std::move(onSound);
            return std::make_unique<FakeInput>(&open);
        });
    mic.start();
    const audio::MonoBlock block{std::vector<float>(1600, 0.2f), 16000};
    for (qint64 t = 0; t < c.runFor; t += 100) {
        if (t == c.stopAt)
            mic.stop();
        scheduler->advance(100);
        if (c.speaks && sound)
            sound(block);
    }
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_LE(open, 1) << "never two inputs at once";
}

INSTANTIATE_TEST_SUITE_P(Sources, LiveMicTable,
    ::testing::Values(
        // Six tries a second apart, then false for good.
        Case{"Missing", false, false, false, -1, 20000, {{5000, false}}, 6},
        // Reopened every 3 s, each time saying true again.
        Case{
            "Silent", true, false, false, -1, 9500, {{0, true}, {3000, true}, {6000, true}, {9000, true}}, 4},
        Case{"Speaking", true, true, false, -1, 20000, {{0, true}}, 1},
        Case{"PausedTrackStillHears", true, true, true, -1, 20000, {{0, true}}, 1},
        // Stopped during the first retry's pause: nothing more is tried or said.
        Case{"StoppedWhileRetrying", false, false, false, 500, 20000, {}, 1}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(LiveMic, NoSoundReachesTheTrackOnceStopReturned)
{
    QTemporaryDir dir;
    fakes::ManualTimeline timeline;
    auto track = std::make_shared<LiveTrack>(
        QStringLiteral("Toi"), QStringLiteral("micro"), dir.path(), 0.0, 0.08f, &timeline);
    auto owned = std::make_unique<ManualScheduler>();
    ManualScheduler *scheduler = owned.get();
    int open = 0;
    LiveMic::OnSound sound;
    LiveMic mic(
        track, [](bool) {}, std::move(owned),
        [&](LiveMic::OnSound onSound) -> std::unique_ptr<LiveMic::Input> {
            sound = std::move(onSound);
            return std::make_unique<FakeInput>(&open);
        });
    mic.start();
    scheduler->advance(0);
    ASSERT_TRUE(sound);
    const audio::MonoBlock block{std::vector<float>(1600, 0.2f), 16000};
    sound(block);
    const qsizetype before = track->bufferedSamples();
    EXPECT_GT(before, 0);
    mic.stop();
    sound(block); // the input's thread had it in hand before the step closed it
    EXPECT_EQ(track->bufferedSamples(), before);
    scheduler->advance(0);
    EXPECT_EQ(open, 0);
}

} // namespace
