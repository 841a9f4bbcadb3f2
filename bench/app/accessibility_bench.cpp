// What the dictation road asks the accessibility tree, against the test application: the
// focus classification and the selection, each a handful of D-Bus round trips.
// Run under both wrappers (X server, then accessibility bus):
//   tests/account_views/x11/with_xvfb.sh tests/support/dbus/with-accessibility.sh
//   env QT_QPA_PLATFORM=xcb build/bench/app/app_bench
#include "app/paste/paster.h"
#include "app/selection/selection_reader.h"
#include "platform/accessibility.h"
#include "support/target_app/target_app_driver.h"

#include <benchmark/benchmark.h>

namespace {

bool prepare(test_support::TargetApp &target, benchmark::State &state)
{
    platform::Accessibility::shared(); // follows focus events from now on
    if (!target.start()) {
        state.SkipWithError("the test application did not start (no X server?)");
        return false;
    }
    target.command(QStringLiteral("set editable Bonjour tout le monde"));
    target.command(QStringLiteral("focus editable"));
    target.command(QStringLiteral("select editable 8 4"));
    for (int tries = 0; tries < 300 && Paster::focus() != Paster::Focus::text; ++tries)
        target.waitFor([](const QString &) { return false; }, 10);
    if (Paster::focus() != Paster::Focus::text) {
        state.SkipWithError("no accessibility bus (run under with-accessibility.sh)");
        return false;
    }
    return true;
}

void BM_FocusOfTheTestApplication(benchmark::State &state)
{
    test_support::TargetApp target;
    if (!prepare(target, state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(Paster::focus());
}
BENCHMARK(BM_FocusOfTheTestApplication)->Unit(benchmark::kMicrosecond);

void BM_SelectionOfTheTestApplication(benchmark::State &state)
{
    test_support::TargetApp target;
    if (!prepare(target, state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectionReader::viaAccessibility());
}
BENCHMARK(BM_SelectionOfTheTestApplication)->Unit(benchmark::kMicrosecond);

} // namespace
