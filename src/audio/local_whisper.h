#pragma once

#include "audio/transcript_segment.h"
#include "platform/outcome.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// Why the on-device model could not transcribe: it was not ready ("Modèle local pas prêt"), a
// waiting background caller was cancelled, or the engine itself failed (its message).
struct LocalWhisperFailure {
    enum class Kind { NotReady, Cancelled, Engine };
    Kind kind = Kind::NotReady;
    QString message;

    static LocalWhisperFailure notReady() { return {Kind::NotReady, QStringLiteral("Modèle local pas prêt")}; }
};

// The on-device speech model as the settings see it: its preparation state, and the two
// requests they make. The engine itself belongs to the transcription chain, which hands its
// instance to the settings page; while there is none, the settings show on-device
// transcription as unavailable.
class LocalWhisper : public QObject {
    Q_OBJECT
public:
    enum class State { Downloading, Failed, Unsupported, Waiting, Loading, Ready };
    Q_ENUM(State)

    using QObject::QObject;

    virtual State state() const = 0;
    // The download's progress, 0 to 1, while downloading.
    virtual double fraction() const = 0;
    // Why it failed, while failed.
    virtual QString message() const = 0;

    // Starts preparing the model; nothing when already under way or ready.
    virtual void start() = 0;
    // Cancels the preparation under way, forgets the model, then starts again.
    virtual void retry() = 0;

    // The dictation's plain text of the audio file at `file` (foreground: goes before waiting
    // background callers).
    virtual QCoro::Task<platform::Outcome<QString, LocalWhisperFailure>> transcribe(QString file) = 0;
    // Timed segments of the audio file at `file`, in `language` (none: the model detects it).
    virtual QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> segments(
        QString file, std::optional<QString> language, bool background)
        = 0;

Q_SIGNALS:
    void stateChanged();
};
