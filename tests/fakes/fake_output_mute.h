#pragma once

#include "platform/output_mute.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

namespace fakes {

// Outputs with mute switches the test sets, a default output, and the watchdogs asked for.
class FakeOutputMute final : public platform::OutputMute {
public:
    // What became of a watchdog's line: open, a word said (it ended), or closed without one
    // (the real watchdog unmutes its output then).
    enum class Line { open, stoodDown, dropped };
    struct Watchdog {
        qint64 pid;
        QString marker;
        QString sink;
        std::shared_ptr<Line> line = std::make_shared<Line>(Line::open);
    };
    // The run's end of a watchdog's line.
    class LineEnd final : public platform::MuteWatchdog {
    public:
        explicit LineEnd(std::shared_ptr<Line> line)
            : line_(std::move(line))
        {
        }
        ~LineEnd() override
        {
            if (*line_ == Line::open)
                *line_ = Line::dropped;
        }
        void standDown() override
        {
            if (*line_ == Line::open)
                *line_ = Line::stoodDown;
        }

    private:
        std::shared_ptr<Line> line_;
    };

    QHash<QString, bool> muted; // outputs that exist, with their switch
    std::optional<QString> defaultName;
    bool refuseWrites = false;
    bool refuseWatchdogs = false; // no shell can be started
    QList<Watchdog> watchdogs; // those started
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
    std::unique_ptr<platform::MuteWatchdog> startWatchdog(
        qint64 pid, const QString &marker, const QString &sink) override
    {
        if (refuseWatchdogs || marker.isEmpty())
            return nullptr;
        watchdogs.append({pid, marker, sink});
        return std::make_unique<LineEnd>(watchdogs.last().line);
    }
    // The watchdogs whose line is still open.
    qsizetype watching() const
    {
        qsizetype open = 0;
        for (const Watchdog &watchdog : watchdogs)
            open += *watchdog.line == Line::open ? 1 : 0;
        return open;
    }
};

} // namespace fakes
