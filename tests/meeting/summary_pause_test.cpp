// The real pause of the summary, on a timeline the test moves.
#include "meeting/meeting_processor.h"

#include "fakes/manual_timeline.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

struct Waiting {
    bool done = false;
    bool waited = false;
};

QCoro::Task<> waitFor(MeetingProcessor::Pause pause, Waiting *state)
{
    QCoro::Task<bool> waiting = pause(MeetingProcessor::summaryPause);
    state->waited = co_await std::move(waiting);
    state->done = true;
}

TEST(SummaryPause, WaitsSixtyOneSecondsOfTheTimeline)
{
    auto owned = std::make_unique<fakes::ManualTimeline>();
    fakes::ManualTimeline &timeline = *owned;
    platform::Timeline::install(std::move(owned));

    Waiting plain;
    QCoro::Task<> first = waitFor(MeetingProcessor::realPause(), &plain);
    timeline.advance(60'999);
    EXPECT_FALSE(plain.done);
    timeline.advance(1);
    EXPECT_TRUE(plain.done);
    EXPECT_TRUE(plain.waited);

    // An owner gone during the wait gives it up when it ends.
    auto owner = std::make_unique<QObject>();
    Waiting given;
    QCoro::Task<> second = waitFor(MeetingProcessor::realPause(owner.get()), &given);
    owner.reset();
    timeline.advance(61'000);
    EXPECT_TRUE(given.done);
    EXPECT_FALSE(given.waited);
}

} // namespace
