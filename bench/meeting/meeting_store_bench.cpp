// The meetings store's speed goals with 100 two-hour meetings: opening the file, and the
// main thread's part of one change (the encoding and the write run on the writer's thread).
#include "meeting_bench_data.h"

#include "meeting/meeting_json.h"
#include "meeting/meeting_store.h"
#include "store/file_writer.h"
#include "store/store.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace meeting_bench;

constexpr int meetingCount = 100;

bool prepareFile()
{
    QList<Meeting> meetings;
    for (int i = 0; i < meetingCount; ++i)
        meetings.append(twoHourMeeting(i));
    QDir().mkpath(Store::supportDir());
    return store::replaceFile(
        Store::supportDir() + QStringLiteral("/meetings.json"), meeting_json::encodeFile(meetings));
}

void BM_OpenHundredTwoHourMeetings(benchmark::State &state)
{
    if (!prepareFile()) {
        state.SkipWithError("could not write the file");
        return;
    }
    for (auto _ : state) {
        auto store = std::make_unique<MeetingStore>();
        benchmark::DoNotOptimize(store->items().size());
        state.PauseTiming();
        if (store->items().size() != meetingCount)
            state.SkipWithError("the store opened something else");
        store.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"]
        = static_cast<double>(QFile(Store::supportDir() + QStringLiteral("/meetings.json")).size());
}
BENCHMARK(BM_OpenHundredTwoHourMeetings)->Iterations(10)->Unit(benchmark::kMillisecond);

// Each change comes once the previous one is written, as a meeting's changes do.
void BM_UpsertIntoHundredTwoHourMeetings(benchmark::State &state)
{
    if (!prepareFile()) {
        state.SkipWithError("could not write the file");
        return;
    }
    MeetingStore store;
    Meeting meeting = twoHourMeeting(meetingCount);
    int i = 0;
    for (auto _ : state) {
        meeting.title = QString::number(++i);
        store.upsert(meeting);
        state.PauseTiming();
        MeetingStore::flush();
        state.ResumeTiming();
    }
}
// Each write takes far longer than the measured part: a fixed count keeps the run short.
BENCHMARK(BM_UpsertIntoHundredTwoHourMeetings)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
