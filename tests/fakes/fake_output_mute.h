#pragma once

#include "platform/output_mute.h"

#include <QHash>
#include <QList>

#include <functional>

namespace fakes {

// Outputs with mute switches the test sets, a default output, and the watchdogs asked for.
class FakeOutputMute final : public platform::OutputMute {
public:
    struct Watchdog {
        qint64 pid;
        QString marker;
        QString sink;
    };

    QHash<QString, bool> muted; // outputs that exist, with their switch
    std::optional<QString> defaultName;
    bool refuseWrites = false;
    QList<Watchdog> watchdogs;
    QList<QPair<QString, bool>> writes;
    // Called at each write, before it takes effect: what already exists when the switch moves.
    std::function<void(const QString &sink, bool muted)> onWrite;

    std::optional<QString> defaultSink() override { return defaultName; }
    std::optional<bool> isMuted(const QString &sink) override
    {
        return muted.contains(sink) ? std::optional(muted.value(sink)) : std::nullopt;
    }
    bool setMuted(const QString &sink, bool value) override
    {
        writes.append({sink, value});
        if (onWrite)
            onWrite(sink, value);
        if (refuseWrites || !muted.contains(sink))
            return false;
        muted[sink] = value;
        return true;
    }
    bool startWatchdog(qint64 pid, const QString &marker, const QString &sink) override
    {
        watchdogs.append({pid, marker, sink});
        return true;
    }
};

} // namespace fakes
