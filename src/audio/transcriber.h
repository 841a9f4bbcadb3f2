#pragma once

#include "audio/transcriber_failure.h"
#include "audio/transcript_segment.h"

#include "platform/outcome.h"
#include "store/app_kind.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class LocalWhisper;

// The transcription chain: a recorded file to raw text (on-device model or relay, each
// the other's fallback as the settings decide), the filters that drop empty and invented
// transcripts, the vocabulary hint, the clean-up and translation of a dictation, and the
// timed segments of meeting tracks. Main thread; a namespace of static functions.
//
// The on-device model is passed in by the caller (null: there is none, which counts as
// "not ready"); it must outlive the call.
class Transcriber {
public:
    Transcriber() = delete;

    enum class Engine { local, relay };

    struct Transcript {
        QString text;
        Engine engine = Engine::relay;
    };

    // The text to paste and, when the user must know, why it is not the cleaned-up one.
    struct Polished {
        QString text;
        std::optional<QString> notice;
        bool operator==(const Polished &) const = default;
    };

    template <typename T> using Result = platform::Outcome<T, ChainFailure>;

    // --- engines and fallbacks ---
    // The cleaned transcript of a dictation file and the engine that produced it.
    static QCoro::Task<Result<Transcript>> transcribeReporting(QString file, LocalWhisper *local);
    // Whether a dictation is turned into text on this computer: by the on-device model, or
    // by this computer's own backend standing for the relay.
    static bool onThisComputer(const LocalWhisper *local);
    // The cleaned transcript through the relay, in the "language" setting with the
    // vocabulary hint.
    static QCoro::Task<Result<QString>> remoteTranscribe(QString file);

    // --- filters ---
    // Trimmed; Empty when nothing is left or when only invented phrases are.
    static platform::Outcome<QString, TranscriberFailure> clean(const QString &text);
    // Whether every sentence with a letter or a digit holds one of the phrases speech
    // models invent on silence (subtitle credits, video outros).
    static bool onlyHallucinations(const QString &text);

    // --- hints ---
    // The names read from the screen for the current dictation; the dictation start sets them.
    static const QStringList &screenNames();
    static void setScreenNames(QStringList names);
    // The user's vocabulary (or its default) then the screen names, joined with ", ".
    static QString vocabulary();

    // --- clean-up and translation ---
    // The text to paste for a raw transcript: snippets, clean-up in the kind's style,
    // translation into `target` when not empty. Never fails.
    static QCoro::Task<Polished> polishReporting(QString raw, AppKind kind, QString target);
    // The system prompt of the clean-up: `light` without a target gives the light form;
    // `languageName` is the lower-case target name, empty for no translation.
    static QString cleanupPrompt(
        bool light, const QString &styleKey, const QString &languageName, const QString &vocabulary);
    // The user message that carries the raw transcript.
    static QString cleanupMessage(const QString &raw);

    // --- meetings ---
    // The timed segments of a meeting track, relative to the file: relay with timestamps,
    // else the on-device model, else the whole file as one segment. The model is waited for
    // only while it prepares; a waiting one is started when its file is on disk, never
    // downloaded for this, so a failing relay without a local copy ends in seconds.
    static QCoro::Task<Result<TranscriptSegments>> segments(
        QString file, std::optional<QString> language, LocalWhisper *local);
    // How long segments() waits for an on-device model still preparing (tests shorten it).
    static std::chrono::milliseconds modelWait();
    static void setModelWait(std::chrono::milliseconds wait);
};
