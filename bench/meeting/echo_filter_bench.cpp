// The echo filter over a whole two-hour transcript (end of a meeting) and over the live
// transcript's 300 shown lines (run at each added line).
#include "meeting_bench_data.h"

#include "meeting/meeting_processor.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WithoutEcho(benchmark::State &state)
{
    const QList<MeetingLine> lines = meeting_bench::twoHourLines(static_cast<int>(state.range(0)));
    qsizetype kept = 0;
    for (auto _ : state) {
        kept = MeetingProcessor::withoutEcho(lines).size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["dropped"] = static_cast<double>(lines.size() - kept);
}
BENCHMARK(BM_WithoutEcho)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
