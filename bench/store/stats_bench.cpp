// Loading "stats.json" of ten years of days with five applications a day; writing it back
// (what every change of the history does) and merging the other computers' days.
#include "store_bench_data.h"

#include "store/dictation.h"
#include "store/remote_day.h"
#include "store/report_calendar.h"
#include "store/stats.h"

#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

using store_bench::tenYears;
using store_bench::tenYearsOfDays;

QString statsPath()
{
    return QDir::homePath() + QStringLiteral("/stats.json");
}

void BM_LoadTenYearsOfStats(benchmark::State &state)
{
    const Stats stats = tenYears();
    if (!stats.save(statsPath())) {
        state.SkipWithError("could not write stats.json");
        return;
    }
    for (auto _ : state) {
        auto loaded = Stats::load(statsPath());
        benchmark::DoNotOptimize(loaded);
        if (!loaded || loaded->days.size() != tenYearsOfDays)
            state.SkipWithError("loaded statistics differ");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(statsPath()).size());
    state.counters["days"] = tenYearsOfDays;
}
BENCHMARK(BM_LoadTenYearsOfStats)->Unit(benchmark::kMillisecond);

void BM_SaveTenYearsOfStats(benchmark::State &state)
{
    const Stats stats = tenYears();
    for (auto _ : state) {
        if (!stats.save(statsPath()))
            state.SkipWithError("could not write stats.json");
    }
}
BENCHMARK(BM_SaveTenYearsOfStats)->Unit(benchmark::kMillisecond);

void BM_CountOneDictationIntoTenYears(benchmark::State &state)
{
    Stats stats = tenYears();
    Dictation d;
    d.date = QDateTime::currentDateTimeUtc();
    d.text = QStringLiteral("une phrase de plus");
    d.seconds = 3;
    d.appName = QStringLiteral("Kate");
    for (auto _ : state) {
        Stats copy = stats; // the store changes a copy and assigns it back
        copy.add(d);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CountOneDictationIntoTenYears)->Unit(benchmark::kMicrosecond);

void BM_MergeAYearOfOtherComputersDays(benchmark::State &state)
{
    const Stats stats = tenYears();
    QList<RemoteDay> rows;
    for (int day = 0; day < 365; ++day) {
        RemoteDay row;
        row.jour = Stats::keyFormat().text(QDate::currentDate().addDays(-day));
        row.device = QStringLiteral("autre");
        row.numbers = DayNumbers{300, 20, 120, {}};
        for (int h = 8; h < 18; ++h)
            row.numbers.heures.insert(QString::number(h), HourCount{30, 2, 12});
        rows.append(row);
    }
    for (auto _ : state) {
        Stats merged = stats.merged(rows);
        benchmark::DoNotOptimize(merged);
    }
}
BENCHMARK(BM_MergeAYearOfOtherComputersDays)->Unit(benchmark::kMillisecond);

} // namespace
