// Loading "stats.json" of ten years of days with five applications a day, and reading what a
// damaged one still holds; writing it back (what every change of the history does) and
// merging the other computers' days.
#include "store_bench_data.h"

#include "store/dictation.h"
#include "store/remote_day.h"
#include "store/report_calendar.h"
#include "store/stats.h"

#include <QDir>
#include <QFile>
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

// A damaged file of ten years read day by day: one bad byte in the middle (what a disk or an
// editor does), or every closing brace gone (the worst a day-by-day reading can meet: no day
// ends where it should).
void BM_SalvageTenYearsOfStats(benchmark::State &state)
{
    if (!tenYears().save(statsPath())) {
        state.SkipWithError("could not write stats.json");
        return;
    }
    QFile file(statsPath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("could not read stats.json");
        return;
    }
    QByteArray damaged = file.readAll();
    const bool everyBraceGone = state.range(0) == 1;
    if (everyBraceGone)
        damaged.replace('}', ' ');
    else
        damaged[damaged.size() / 2] = '\xff';
    qsizetype kept = 0;
    for (auto _ : state) {
        const Stats salvaged = Stats::salvageFileBytes(damaged);
        kept = salvaged.days.size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["days kept"] = static_cast<double>(kept);
    state.counters["bytes"] = static_cast<double>(damaged.size());
}
BENCHMARK(BM_SalvageTenYearsOfStats)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
