#pragma once

#include <QString>

#include <functional>

// Every test runs with HOME and every XDG_* folder pointed at a fresh temporary folder,
// so no test can read or write a real user's files. The folders are made before each
// test and deleted after it. Before the folders go, everything the test made or installed
// that outlives it (shared instances, process-wide state: see platform/reset_registry.h)
// is undone, so each test starts from a process with nothing made yet.
namespace test_support {

// The temporary HOME of the running test.
QString tempHome();

// Registers a function run before each test, once the folders are in place and the last
// test's instances are gone: it installs the doubles a test program runs with (a fake
// accessibility bus, a sound output that plays nothing…). Nothing needs undoing by hand:
// what it installs is dropped after the test like everything else.
void onEachTest(std::function<void()> install);

// Installs the listener that does the above. Called by the shared mains.
void installTempHomeListener();

// Points HOME and XDG_* at `root` (made private) without the per-test bookkeeping.
void pointHomeAt(const QString &root);

} // namespace test_support
