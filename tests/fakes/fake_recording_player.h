#pragma once

#include "platform/recording_player.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace fakes {

// A recording player that plays nothing. It records every file it was asked to play and
// which playbacks are still open; a path in `unreadable` fails to open, like a missing or
// broken file. finishCurrent() makes the newest open playback end by itself.
class FakeRecordingPlayer final : public platform::RecordingPlayer {
public:
    struct Log {
        QStringList opened; // every path play() accepted, in order
        QStringList refused; // every path play() turned down
        QSet<QString> unreadable;
        int open = 0; // playbacks not yet destroyed
        std::function<void()> current; // end notice of the newest open playback
    };

    FakeRecordingPlayer()
        : log_(std::make_shared<Log>())
    {
    }

    std::shared_ptr<Log> log() const { return log_; }

    std::unique_ptr<platform::RecordingPlayback> play(
        const QString &path, std::function<void()> finished) override
    {
        if (log_->unreadable.contains(path)) {
            log_->refused << path;
            return nullptr;
        }
        log_->opened << path;
        return std::make_unique<Playback>(log_, std::move(finished));
    }

    // Ends the newest open playback as if its last sample had been heard.
    static void finishCurrent(Log &log)
    {
        if (auto done = log.current)
            done();
    }

private:
    class Playback final : public platform::RecordingPlayback {
    public:
        Playback(std::shared_ptr<Log> log, std::function<void()> finished)
            : log_(std::move(log))
        {
            ++log_->open;
            // Once ended by itself the notice is spent: a real stream reports its end once.
            log_->current
                = [log = log_, finished = std::move(finished), done = std::make_shared<bool>(false)] {
                      if (!*done) {
                          *done = true;
                          finished();
                      }
                  };
        }
        // Playbacks are closed before the next opens, so the notice cleared is this one's.
        ~Playback() override
        {
            --log_->open;
            log_->current = nullptr;
        }

    private:
        std::shared_ptr<Log> log_;
    };

    std::shared_ptr<Log> log_;
};

} // namespace fakes
