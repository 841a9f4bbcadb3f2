#pragma once

#include <QString>

#include <functional>

// Every test runs with HOME and every XDG_* folder pointed at a fresh temporary folder,
// so no test can read or write a real user's files. The folders are made before each
// test and deleted after it.
namespace test_support {

// The temporary HOME of the running test.
QString tempHome();

// Registers a function run before each test, after the folders are in place: shared
// instances that cache paths or settings use it to start afresh.
void onEachTest(std::function<void()> reset);

// Installs the listener that does the above. Called by the shared mains.
void installTempHomeListener();

// Points HOME and XDG_* at `root` (made private) without the per-test bookkeeping.
void pointHomeAt(const QString &root);

} // namespace test_support
