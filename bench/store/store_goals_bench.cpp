// The store's two speed goals, on ten years of statistics and a full two-hour history:
// opening it, and the main thread's part of one dictation (recording kept, record added,
// statistics counted; the files are written in the background).
#include "store_bench_data.h"

#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace store_bench;

void BM_OpenStoreWithTenYearsAndFullHistory(benchmark::State &state)
{
    prepareFolder(twoHoursFull, true, true);
    for (auto _ : state) {
        auto store = std::make_unique<Store>();
        benchmark::DoNotOptimize(store->stats().days.size());
        state.PauseTiming();
        if (store->items().size() != twoHoursFull || store->stats().days.size() < tenYearsOfDays)
            state.SkipWithError("the store opened something else");
        store.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = twoHoursFull;
    state.counters["days"] = tenYearsOfDays;
}
BENCHMARK(BM_OpenStoreWithTenYearsAndFullHistory)->Unit(benchmark::kMillisecond);

// Arg 0: each dictation comes once the previous one is written (the usual pace, seconds
// apart). Arg 1: dictations back to back, the writer still busy with the previous ones.
void BM_AddOneDictationWithTenYears(benchmark::State &state)
{
    const bool backToBack = state.range(0) != 0;
    prepareFolder(twoHoursFull, true, true);
    Store store;
    const QString take = QDir::homePath() + QStringLiteral("/parlio.m4a");
    {
        QFile file(take);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(40 * 1024, 'a')) != 40 * 1024) {
            state.SkipWithError("could not write the take");
            return;
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int i = 0;
    for (auto _ : state) {
        Dictation d = sample(++i, now);
        d.date = now;
        d.audio = Store::keepAudio(take, d.id);
        store.add(d);
        state.PauseTiming();
        // Keep the history at its size, and deliver the queued notice to the sync.
        store.remove(d.id);
        QCoreApplication::processEvents();
        if (!backToBack)
            Store::flush();
        state.ResumeTiming();
    }
    Store::flush();
    state.counters["records"] = twoHoursFull;
}
// A fixed count: what is not timed (waiting for the files, several megabytes each time) is
// far longer than what is, and would otherwise make the run last minutes.
BENCHMARK(BM_AddOneDictationWithTenYears)->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
