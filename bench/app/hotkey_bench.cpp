// From a key going down on the X server (XTest) to the coordinator's onPress running:
// p50 and p99 over 1,000 presses of the right Alt dictation key. Goal: p99 at most 2 ms.
#include "app/hotkey/hotkey.h"
#include "platform/x11_key_tap.h"
#include "store/prefs.h"

#include "support/x11/x11_input.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned xRightAlt = 108;

// Runs the event loop until `flag` is set; false after a second.
bool spinUntil(const bool &flag)
{
    const auto limit = Clock::now() + std::chrono::seconds(1);
    while (!flag) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (Clock::now() > limit)
            return false;
    }
    return true;
}

void BM_KeyPressToOnPress(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run under tests/account_views/x11/with_xvfb.sh");
        return;
    }
    Prefs::resetForTesting();
    // Right Alt, as a user may store it: the bench presses that key.
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")}});
    Hotkey hotkey(std::make_unique<platform::X11KeyTap>(qgetenv("DISPLAY")));
    bool pressed = false;
    bool released = false;
    hotkey.onPress = [&](bool, const HotkeyDef &) { pressed = true; };
    hotkey.onRelease = [&] { released = true; };
    hotkey.start();
    test_x11::XTestInput input;
    if (!hotkey.running() || !input.ok()) {
        state.SkipWithError("the listener could not start");
        return;
    }

    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        pressed = false;
        released = false;
        const auto start = Clock::now();
        input.press(xRightAlt);
        if (!spinUntil(pressed)) {
            state.SkipWithError("a press was never reported");
            return;
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
        input.release(xRightAlt);
        if (!spinUntil(released)) {
            state.SkipWithError("a release was never reported");
            return;
        }
    }
    std::sort(micros.begin(), micros.end());
    const auto at
        = [&](double q) { return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

BENCHMARK(BM_KeyPressToOnPress)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
