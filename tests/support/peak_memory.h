#pragma once

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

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
};

} // namespace test_support
