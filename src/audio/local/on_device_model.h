#pragma once

#include "audio/local/engine.h"
#include "audio/local/engine_queue.h"
#include "audio/local_whisper.h"

#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

namespace audio::local {

// The program's on-device model. Preparing it means finding the variant's installed file
// (the marker and the file in the folder it names), else downloading it from the model hub
// and verifying it, then loading it with the engine loader on a worker thread:
//
//   waiting → downloading(0 … 0.99, rising by hundredths) → loading → ready
//          ↘ failed(message) on any error; retry() cancels and starts over
//   unsupported, for the whole run, when the engine loader cannot run on this machine.
//
// A preparation that retry() cancelled keeps running to its end on its own but no longer
// touches the state: each run carries a generation number and only the current one may write.
// Transcriptions take the engine one at a time through an EngineQueue; the engine a request
// captured stays alive for it even when retry() drops the model meanwhile.
class OnDeviceModel final : public LocalWhisper {
    Q_OBJECT
public:
    explicit OnDeviceModel(std::shared_ptr<EngineLoader> loader, QObject *parent = nullptr);
    ~OnDeviceModel() override;

    State state() const override { return state_; }
    double fraction() const override { return fraction_; }
    QString message() const override { return message_; }
    qint64 downloadBytes() const override { return downloadBytes_; }
    double loadSeconds() const override { return loadSeconds_; }

    void start() override;
    void retry() override;

    QCoro::Task<platform::Outcome<QString, LocalWhisperFailure>> transcribe(QString file) override;
    QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> segments(
        QString file, std::optional<QString> language, bool background) override;
    QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> cancellableSegments(
        QString file, std::optional<QString> language, bool background, std::stop_token stop) override;

    // Whether a preparation is running (for tests and checks).
    bool preparing() const { return job_; }

private:
    QCoro::Task<> prepare(quint64 generation, std::stop_token stop);
    bool current(quint64 generation) const { return job_ && generation == generation_; }
    void setState(State state, double fraction = 0, const QString &message = QString());
    void offerProgress(quint64 generation, double fraction, qint64 total);
    void end(quint64 generation, State state, const QString &message = QString());
    void notePrompt(qsizetype kept, qsizetype dropped);

    std::shared_ptr<EngineLoader> loader_;
    State state_ = State::Waiting;
    double fraction_ = 0;
    qint64 downloadBytes_ = 0;
    QString message_;
    double loadSeconds_ = 0;
    std::shared_ptr<Engine> kit_;
    bool job_ = false;
    quint64 generation_ = 0;
    std::stop_source jobStop_;
    EngineQueue queue_;
    bool promptCutLogged_ = false;
};

} // namespace audio::local
