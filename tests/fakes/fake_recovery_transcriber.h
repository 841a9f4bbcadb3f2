#pragma once

#include "pages/recovery_transcriber.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace fakes {

// A transcription chain for recovery tests. It answers with `transcript` (none: every
// engine failed) and polishes by returning `polished` (or the raw text when that is empty),
// recording every call. `duringTranscription` runs while the transcription is under way;
// `destroyed` tells when the chain object itself went away.
class FakeRecoveryTranscriber final : public RecoveryTranscriber {
public:
    struct Polish {
        QString raw;
        AppKind kind;
        QString target;
    };
    struct Log {
        std::optional<QString> transcript = QStringLiteral("texte brut");
        QString polished;
        QStringList transcribed;
        QList<Polish> polishes;
        std::function<void()> duringTranscription;
        bool destroyed = false;
    };

    FakeRecoveryTranscriber()
        : log_(std::make_shared<Log>())
    {
    }

    ~FakeRecoveryTranscriber() override { log_->destroyed = true; }

    std::shared_ptr<Log> log() const { return log_; }

    QCoro::Task<std::optional<Transcript>> transcribeReporting(QString recording) override
    {
        auto log = log_;
        log->transcribed << recording;
        if (log->duringTranscription)
            log->duringTranscription();
        if (!log->transcript)
            co_return std::nullopt;
        co_return Transcript{*log->transcript, QStringLiteral("fake")};
    }

    QCoro::Task<Polished> polishReporting(QString raw, AppKind kind, QString target) override
    {
        auto log = log_;
        log->polishes.append({raw, kind, target});
        co_return Polished{log->polished.isEmpty() ? raw : log->polished, QStringLiteral("notice")};
    }

private:
    std::shared_ptr<Log> log_;
};

} // namespace fakes
