#pragma once

#include "audio/local/engine.h"
#include "platform/outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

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
        enum class Kind { NoModel, ModelUnreadable, AudioUnreadable, Engine };
        Kind kind = Kind::NoModel;
        QString message;
    };

    // `modelFile` empty: `findModel` (when given) is asked at each request until it names a
    // file; until then every request fails with NoModel.
    RelayTranscriber(QString modelFile, std::shared_ptr<audio::local::EngineLoader> loader,
        std::function<QString()> findModel = {});

    platform::Outcome<Transcript, Failure> transcribe(const Request &request);

    // Mono 16 kHz samples of an audio file's bytes; none when they do not decode.
    static std::optional<std::vector<float>> samples(const QByteArray &audio);

private:
    QString modelFile_;
    std::function<QString()> findModel_;
    std::shared_ptr<audio::local::EngineLoader> loader_;
    std::shared_ptr<audio::local::Engine> engine_;
    std::mutex lock_;
};

} // namespace localbackend
