#pragma once

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace test_support {

// The most memory this process held at once since the mark was last reset: the kernel's
// high-water mark of the resident set (VmHWM), which writing "5" to clear_refs resets. A
// test resets it, does what it measures, and reads how far the mark rose.
class PeakMemory {
public:
    // Resets the mark to the memory held now; false when the kernel refused.
    static bool reset()
    {
        QFile control(QStringLiteral("/proc/self/clear_refs"));
        return control.open(QIODevice::WriteOnly) && control.write("5") == 1 && control.flush();
    }

    // The mark in bytes; -1 when it cannot be read.
    static qint64 bytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("VmHWM:"))
                continue;
            bool ok = false;
            const qint64 kilobytes = line.mid(6).trimmed().split(' ').first().toLongLong(&ok);
            return ok ? kilobytes * 1024 : -1;
        }
        return -1;
    }

    // How far the mark rose while `work` ran (below zero when memory was given back), also
    // recorded in the test's report under `name`; none when the mark could not be reset or
    // read, so that a missing figure never passes for a small one.
    template <typename Work>
    static std::optional<qint64> growthWhile(Work &&work, const std::string &name = "peak_growth_bytes")
    {
        const bool wasReset = reset();
        const qint64 before = bytes();
        work();
        const qint64 after = bytes();
        if (!wasReset || before < 0 || after < 0)
            return std::nullopt;
        ::testing::Test::RecordProperty(name, std::to_string(after - before));
        return after - before;
    }
};

// What reading a refused answer may cost at most, whatever its length.
inline constexpr qint64 refusedAnswerMemoryBytes = qint64{16} << 20;

// Set only in a process that carries AddressSanitizer's runtime (the sanitized build links it
// into every test program, whether or not the program's own sources are instrumented).
extern "C" void __asan_init() __attribute__((weak));

// Expects `growth` (from growthWhile) to be there and under what a refused answer may cost.
// Under AddressSanitizer the high-water mark counts its quarantine of freed memory, red zones
// and shadow memory rather than what the program holds, so there only the figure's presence is
// checked; the plain build checks the bound.
inline void expectRefusedAnswerHeldLittle(const std::optional<qint64> &growth, const std::string &what = {})
{
    ASSERT_TRUE(growth.has_value()) << what;
    if (__asan_init != nullptr)
        return;
    EXPECT_LT(*growth, refusedAnswerMemoryBytes) << what;
}

} // namespace test_support
