// Paste latency: from the call to Paster::paste() (clipboard snapshot, lazy item, Ctrl+V
// through XTest) to the 200-character text being in the test application's field.
//   tests/account_views/x11/with_xvfb.sh env QT_QPA_PLATFORM=xcb build/bench/app/app_bench
#include "app/paste/clipboard_watch.h"
#include "app/paste/paster.h"
#include "support/target_app/target_app_driver.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// Takes a copy so sorting leaves the caller's vector untouched; an empty vector gives 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: with 200 values, p = 0.99 gives 0.99 × 199 + 0.5 = 197.51, index
    // 197; p = 0.5 gives index 100.
    const auto index = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void BM_PasteIntoTestApplication(benchmark::State &state)
{
    test_support::TargetApp target;
    if (!target.start()) {
        state.SkipWithError("the test application did not start (no X server?)");
        return;
    }
    const QString base
        = QStringLiteral("Voici un texte de deux cents caractères pour mesurer le collage : "
                         "il contient des accents, des virgules, des chiffres 0123456789 et "
                         "assez de mots pour ressembler à une vraie dictée de taille moyenne. ");
    std::vector<double> total;
    std::vector<double> ours;
    int round = 0;
    for (auto _ : state) {
        // Clearing the field and building the strings stay out of the measured time.
        state.PauseTiming();
        target.command(QStringLiteral("set editable "));
        // The round number at the front makes each text differ, so a line from an earlier paste
        // cannot match; left(200) cuts it to 200 characters.
        const QString text = QString(QString::number(++round) + u' ' + base).left(200);
        const QString expected = QStringLiteral("text editable [\"%1\"]").arg(text);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        Paster::paste(text);
        // Only the paste() call itself, before the text has reached the field.
        ours.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Waits up to 5000 ms for the application to report the field holding exactly this text.
        if (!target.waitFor([&](const QString &line) { return line == expected; }, 5000)) {
            state.SkipWithError("the text did not arrive");
            return;
        }
        // The whole latency, from the call until the text is in the field.
        total.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    state.counters["p50_ms"] = percentile(total, 0.50);
    state.counters["p99_ms"] = percentile(total, 0.99);
    state.counters["paste_call_p50_ms"] = percentile(ours, 0.50);
    state.counters["paste_call_p99_ms"] = percentile(ours, 0.99);
}
BENCHMARK(BM_PasteIntoTestApplication)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
