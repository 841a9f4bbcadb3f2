#pragma once

#include "audio/local/engine.h"
#include "platform/outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace localbackend {

// The relay function's audio side: an uploaded recording turned into text by the on-device
// speech engine, one transcription at a time. The model file is loaded on first use and kept.
class RelayTranscriber {
public:
    struct Request {
        QByteArray audio; // the file's bytes (any format FFmpeg reads; the client sends m4a)
        std::optional<QString> language; // none: the model detects it
        QString vocabulary; // names to spell right, ", " between them
        bool timestamps = false;
    };
    struct Transcript {
        QString text;
        QList<audio::local::EngineSegment> segments;
    };
    struct Failure {
        // Busy: another transcription held the engine for the whole wait; ModelLoading:
        // another request is loading the model; Stopped: the request's client went away.
        enum class Kind { NoModel, ModelLoading, ModelUnreadable, AudioUnreadable, Busy, Engine, Stopped };
        Kind kind = Kind::NoModel;
        QString message;
    };

    // `modelFile` empty: `findModel` (when given) is asked at each request until it names a
    // file; until then every request fails with NoModel.
    RelayTranscriber(QString modelFile, std::shared_ptr<audio::local::EngineLoader> loader,
        std::function<QString()> findModel = {});

    // Waits at most `busyWait` for a transcription under way; `stop` ends the wait, the load
    // and the transcription (the client has gone).
    platform::Outcome<Transcript, Failure> transcribe(const Request &request, std::stop_token stop = {});

    // How long a request waits for the one before it.
    static constexpr std::chrono::seconds busyWait{60};

    // Mono 16 kHz samples of an audio file's bytes; none when they do not decode.
    static std::optional<std::vector<float>> samples(const QByteArray &audio);

private:
    QString modelFile_;
    std::function<QString()> findModel_;
    std::shared_ptr<audio::local::EngineLoader> loader_;
    std::shared_ptr<audio::local::Engine> engine_;
    std::timed_mutex lock_;
    std::atomic<bool> loading_{false};
};

} // namespace localbackend
