// Loading a full two-hour history, and adding one dictation with both files rewritten.
#include "store/history_file.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <benchmark/benchmark.h>

namespace {

// A realistic record: a sentence or two, application known, kept audio.
Dictation sample(int i, const QDateTime &now)
{
    Dictation d;
    d.date = now.addSecs(-i * 7);
    d.text = QStringLiteral("Bonjour Camille, je te confirme le rendez-vous de demain à dix heures "
                            "dans la salle du deuxième étage, merci de prévenir l'équipe. ")
        + QString::number(i);
    d.raw = QStringLiteral("euh bonjour Camille je te confirme le rendez-vous de demain à dix heures "
                           "dans la salle du deuxième étage merci de prévenir l'équipe");
    d.seconds = 9.5;
    d.appName = QStringLiteral("Thunderbird");
    d.appPath = QStringLiteral("/usr/share/applications/thunderbird.desktop");
    d.audio = d.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".m4a");
    if (i % 10 == 0)
        d.translated = QStringLiteral("en");
    return d;
}

// A fresh support folder holding a history of `records` dictations made over two hours
// and the statistics that count them.
void prepareFolder(int records)
{
    static int run = 0;
    const QString folder = QDir::homePath() + QStringLiteral("/support-") + QString::number(++run);
    QDir().mkpath(folder);
    Store::setSupportDir(folder);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Dictation> items;
    items.reserve(records);
    for (int i = 0; i < records; ++i)
        items.append(sample(i, now));
    history_file::write(folder + QStringLiteral("/history.json"), items);
    Stats::fromItems(items).save(folder + QStringLiteral("/stats.json"));
}

// Two hours of dictations back to back, one every 7 s: about a thousand records.
constexpr int twoHoursFull = 7200 / 7;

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
