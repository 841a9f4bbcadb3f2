#pragma once

#include "audio/transcript_segment.h"
#include "platform/outcome.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

// Why the on-device model could not transcribe: it was not ready ("Modèle local pas prêt"), a
// waiting background caller was cancelled, or the engine itself failed (its message).
struct LocalWhisperFailure {
    enum class Kind { NotReady, Cancelled, Engine };
    Kind kind = Kind::NotReady;
    QString message;

    static LocalWhisperFailure notReady()
    {
        return {Kind::NotReady, QStringLiteral("Modèle local pas prêt")};
    }
};

// The on-device speech model: its preparation state (download, load), and the requests the
// transcription chain and the meetings make of it, one at a time. `shared()` is the program's
// instance (audio::local::OnDeviceModel); a test may install its own first. Main thread.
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
    // The size of the file being downloaded, in bytes, once the hub has announced it; 0 before.
    virtual qint64 downloadBytes() const { return 0; }

    // Starts preparing the model; nothing when already under way or ready.
    virtual void start() = 0;
    // Whether the model's file is on this computer, installed or put in place by hand, so that
    // start() only loads it, in seconds, instead of downloading it first.
    virtual bool onDisk() const;
    // Cancels the preparation under way, forgets the model, then starts again.
    virtual void retry() = 0;

    // The dictation's plain text of the audio file at `file` (foreground: goes before waiting
    // background callers).
    virtual QCoro::Task<platform::Outcome<QString, LocalWhisperFailure>> transcribe(QString file) = 0;
    // Timed segments of the audio file at `file`, in `language` (none: the model detects it).
    virtual QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> segments(
        QString file, std::optional<QString> language, bool background)
        = 0;
    // segments(), for a background caller that may stop wanting its answer while it waits for
    // the engine: once `stop` is requested, its turn ends with a Cancelled failure without
    // transcribing, and the engine goes to the next caller.
    virtual QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> cancellableSegments(
        QString file, std::optional<QString> language, bool background, std::stop_token stop);

    // True once the model is ready, false when it failed, is unsupported, or `seconds` passed
    // first; answers on the model's change of state, not some time after. A model that waits is
    // started; a failed one is not started again.
    QCoro::Task<bool> waitUntilReady(double seconds);
    // Seconds the last successful load took; 0 until then.
    virtual double loadSeconds() const { return 0; }

    // The model variant in use ("PL_WHISPER_VARIANT", else the default).
    static QString variant();
    // Folder of the complete installed variant; empty when none.
    static QString installedFolder();
    // Bytes the installed variant uses on disk; 0 when none is installed.
    static qint64 diskSize();

    static LocalWhisper &shared();
    // Replaces the shared instance (tests, screen generator); nullptr makes the next shared()
    // build the program's own again.
    static void install(std::unique_ptr<LocalWhisper> instance);

Q_SIGNALS:
    void stateChanged();
};
