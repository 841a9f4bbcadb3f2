#pragma once

#include "audio/relay/relay_failure.h"
#include "audio/relay/relay_text_body.h"
#include "audio/relay/relay_timeouts.h"
#include "audio/transcript_segment.h"

#include "account/backend.h"
#include "platform/outcome.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QFile;
namespace platform {
class Clock;
}

// One audio file as the relay's form announces it.
struct RelayAudio {
    QByteArray bytes;
    QString filename; // the last component of the file's path
    int seconds = 1; // the length rounded up, at least 1
    std::optional<QString> language; // sent only when given and not empty
    std::optional<QString> vocabulary; // sent only when given and not empty
    bool timestamps = false; // asks for timed segments
};

// A transcript with the timed segments the relay read from the audio; the segments are
// absent when the answer carried none.
struct RelayTranscript {
    QString text;
    std::optional<TranscriptSegments> segments;
};

// The client of the relay function of the hosted backend, through which every online
// speech and text request goes: transcription of audio files (multipart form) and text
// requests (JSON) answered by a language model. Each request carries the publishable key
// and the user's bearer token; an answer that refuses the token is retried once with a
// renewed one. Failures are values (RelayFailure), never exceptions.
//
// Runs on the main thread, where the account lives; several requests may be in flight at
// once. The only state is the time of the last warm-up.
class Relay {
public:
    Relay() = delete;

    template <typename T> using Result = platform::Outcome<T, RelayFailure>;

    // The relay's address: the backend's base address with "functions/v1/nimbo-ia".
    static QUrl address();

    // Wakes the relay up when a dictation starts (and renews a token about to expire), at
    // most once per 30 s. Returns at once; nothing is reported.
    static void warm();

    // The length of an audio file in seconds; 0 when it cannot be read.
    static double duration(const QString &file);
    // What the form announces for that length: rounded up, at least 1.
    static int wholeSeconds(double seconds);

    // Transcribes the audio file at `file`; fails with service(0), before anything is sent,
    // when the file cannot be read.
    // `abort`, when given, gives the request up (the answer is then offline).
    static QCoro::Task<Result<QString>> transcribe(QString file, std::optional<QString> language,
        std::optional<QString> vocabulary, std::chrono::milliseconds timeout,
        std::shared_ptr<BackendAbort> abort = nullptr);
    // The same with timestamps asked for.
    static QCoro::Task<Result<RelayTranscript>> transcribeDetailed(QString file,
        std::optional<QString> language, std::optional<QString> vocabulary, std::chrono::milliseconds timeout,
        std::shared_ptr<BackendAbort> abort = nullptr);
    // Sends a text request and gives the model's answer.
    static QCoro::Task<Result<QString>> ask(RelayTextBody body, std::chrono::milliseconds timeout);

    // --- the wire format, for the callers above and for tests ---
    // A POST of `audio` as a multipart form, with a fresh boundary.
    static BackendCall audioRequest(
        const QString &token, const RelayAudio &audio, std::chrono::milliseconds timeout);
    // The same request with the audio streamed from `file` (open for reading, `fileSize`
    // bytes long) as the request goes out, `audio.bytes` left empty: the bytes sent are
    // those of audioRequest(), but the file is never held in memory.
    static BackendCall audioUploadRequest(const QString &token, const RelayAudio &audio,
        std::shared_ptr<QFile> file, qint64 fileSize, std::chrono::milliseconds timeout);
    // The multipart body with the given boundary: its head (every field, then the file
    // part's headers), the audio's bytes, its tail (the closing boundary).
    static QByteArray multipartBody(const QByteArray &boundary, const RelayAudio &audio);
    static QByteArray multipartHead(const QByteArray &boundary, const RelayAudio &audio);
    static QByteArray multipartTail(const QByteArray &boundary);
    // A POST of `body` as JSON.
    static BackendCall textRequest(
        const QString &token, const RelayTextBody &body, std::chrono::milliseconds timeout);
    // The answer's text, or the failure its status and body mean.
    static Result<QString> decode(int status, const QByteArray &data);
    // The timed segments of an answer; absent when it has none.
    static std::optional<TranscriptSegments> segments(const QByteArray &data);

    // --- settings ---
    static const RelayTimeouts &timeouts();
    static void setTimeouts(RelayTimeouts timeouts);
    // Where warm() reads the time; null for the system clock. Must outlive its use.
    static void setClock(const platform::Clock *clock);
    // Forgets the last warm-up, the clock and the time limits installed.
    static void resetForTesting();
};
