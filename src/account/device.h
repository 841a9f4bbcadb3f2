#pragma once

#include <QString>

// A stable identifier of this machine, under which the backend tells the user's machines
// apart. Never the machine id itself: only a hash of it leaves the machine.
class Device {
public:
    Device() = delete;

    // 64 lower-case hexadecimal digits, computed once per run (thread-safe).
    static QString hash();

    // The machine id, or the fallback identifier when the machine id cannot be read.
    static QString identifier();
    // The identifier kept under "deviceFallbackID" on the standard settings store;
    // created (an upper-case UUID) the first time it is needed.
    static QString fallbackID();
    // SHA-256 of the fixed prefix followed by `identifier`, in lower-case hexadecimal.
    static QString fingerprint(const QString &identifier);

    // Forgets the computed hash (tests that change the machine id or the settings).
    static void resetForTesting();
};
