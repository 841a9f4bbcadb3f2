#pragma once

#include "platform/sound_output.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace fakes {

// A sound output that plays nothing and records what it was asked: each player made (its
// name and WAV bytes) and, in order, every call made on any player ("tick:prepare",
// "tick:rewind", "tick:play" …). With refuse set, makePlayer() fails like a bad WAV.
class FakeSoundOutput final : public platform::SoundOutput {
public:
    struct Made {
        QString name;
        QByteArray wav;
    };

    struct Log {
        QList<Made> made;
        QStringList calls;
        bool refuse = false;
    };

    FakeSoundOutput()
        : log_(std::make_shared<Log>())
    {
    }

    // Shared with the players, so it stays readable after the output is installed.
    std::shared_ptr<Log> log() const { return log_; }

    std::unique_ptr<platform::SoundPlayer> makePlayer(const QString &name, const QByteArray &wav) override
    {
        if (log_->refuse)
            return nullptr;
        log_->made.append({name, wav});
        return std::make_unique<Player>(log_, name);
    }

private:
    class Player final : public platform::SoundPlayer {
    public:
        Player(std::shared_ptr<Log> log, QString name)
            : log_(std::move(log))
            , name_(std::move(name))
        {
        }
        void prepare() override { log_->calls << name_ + QStringLiteral(":prepare"); }
        void rewind() override { log_->calls << name_ + QStringLiteral(":rewind"); }
        void play() override { log_->calls << name_ + QStringLiteral(":play"); }

    private:
        std::shared_ptr<Log> log_;
        QString name_;
    };

    std::shared_ptr<Log> log_;
};

} // namespace fakes
