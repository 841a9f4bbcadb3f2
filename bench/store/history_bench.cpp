// Loading a full two-hour history, and adding one dictation (the files are written in the
// background: what is measured is the main thread's part).
#include "store_bench_data.h"

#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

using store_bench::prepareFolder;
using store_bench::sample;
using store_bench::twoHoursFull;

void BM_LoadFullTwoHourHistory(benchmark::State &state)
{
    prepareFolder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Store store;
        benchmark::DoNotOptimize(store.items().size());
    }
    state.counters["records"] = static_cast<double>(state.range(0));
    state.counters["bytes"]
        = static_cast<double>(QFileInfo(Store::supportDir() + QStringLiteral("/history.json")).size());
}
BENCHMARK(BM_LoadFullTwoHourHistory)->Arg(twoHoursFull)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_AddOneDictation(benchmark::State &state)
{
    prepareFolder(static_cast<int>(state.range(0)));
    Store store;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int i = 0;
    for (auto _ : state) {
        const Dictation d = sample(++i, now);
        store.add(d);
        state.PauseTiming();
        // Keep the history at its size, and deliver the queued notice to the sync.
        store.remove(d.id);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AddOneDictation)->Arg(twoHoursFull)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
