#pragma once

#include "store/app_kind.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// What recovering a failed dictation needs of the transcription chain: transcribe a kept
// recording again (on this computer or through the relay, each falling back on the other)
// and clean the transcript up in a kind's writing style, translating it when a target
// language is given. The chain installs its implementation at launch; until then there is
// none and nothing can be recovered.
class RecoveryTranscriber {
public:
    struct Transcript {
        QString text;
        QString engine; // which engine answered; informative only
    };
    struct Polished {
        QString text;
        std::optional<QString> notice;
    };

    virtual ~RecoveryTranscriber() = default;

    // The transcript of the recording at `recording`; none when every engine failed.
    virtual QCoro::Task<std::optional<Transcript>> transcribeReporting(QString recording) = 0;
    // Never fails: when clean-up or translation fails it returns its own fallback text.
    virtual QCoro::Task<Polished> polishReporting(QString raw, AppKind kind, QString target) = 0;

    // The installed chain, or null. A recovery holds on to the chain it started with, so
    // installing another one meanwhile never pulls it from under the recovery's waits.
    static std::shared_ptr<RecoveryTranscriber> installed();
    static void install(std::unique_ptr<RecoveryTranscriber> transcriber);
};
