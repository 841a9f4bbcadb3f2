#pragma once

#include "audio/relay/relay_failure.h"
#include "audio/transcriber_failure.h"

#include "account/backend.h"

#include "platform/outcome.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace audio {
class Recorder;
}

// Transcribes a long online dictation piece by piece while the user still speaks: every
// 0.5 s it looks at the take's kept 16 kHz samples, cuts at a pause once 7 s are pending
// (forced at 20 s), writes the piece to "parlio-morceau-<UUID>.m4a" in the private scratch
// folder and sends it to the relay at once. At release only the stretch after the last cut
// is sent, and the pieces' texts are joined in audio order. Off when the dictation is
// transcribed on this computer or in whisper mode. Main thread; one take at a time.
class Streamer : public QObject {
    Q_OBJECT
public:
    // What the streamer reads of a take: its 16 kHz samples in [from, to), clamped to what
    // exists. The source must outlive the run (until finish() or cancel()).
    using TakeReader = std::function<std::vector<float>(qint64 from, qint64 to)>;
    // The recorder's kept samples.
    static TakeReader reading(const audio::Recorder &recorder);

    explicit Streamer(QObject *parent = nullptr);
    ~Streamer() override;

    // Cancels any earlier run, then starts cutting the take unless a setting turns the
    // streamer off.
    void start(TakeReader take);
    // The joined, cleaned text of every piece (the tail included), or nothing when no piece
    // was cut; a piece's relay failure, or Empty when the joined text is rejected.
    QCoro::Task<platform::Outcome<std::optional<QString>, ChainFailure>> finish();
    // Stops cutting and gives up the pieces under way (their requests are aborted; each still
    // deletes its file).
    void cancel();

    bool running() const { return timer_.isActive(); }
    // The 0.5 s step; the timer calls it, tests may too.
    void tick();

    // Where to cut `samples`: at the middle of the first 300 ms pause after `minAt`, or,
    // when `force` is set and there is none, at the quietest 20 ms frame; nothing otherwise.
    static std::optional<qint64> splitPoint(const std::vector<float> &samples, qint64 minAt, bool force);
    // A new piece file holding `samples` (AAC, 16 kHz, mono); nothing on failure.
    static std::optional<QString> write(const std::vector<float> &samples);

    // Counts of 16 kHz samples.
    static constexpr qint64 cutAt = 112000; // pending audio that triggers a cut (7 s)
    static constexpr qint64 earliestSplit = 80000; // 5 s
    static constexpr qint64 forcedAt = 320000; // 20 s
    static constexpr qint64 shortestTail = 4801; // just over 0.3 s

private:
    using PieceResult = platform::Outcome<QString, RelayFailure>;
    void launch(const std::vector<float> &samples);
    void forget();

    QTimer timer_;
    TakeReader take_;
    qint64 cut_ = 0;
    std::vector<QCoro::Task<PieceResult>> parts_;
    // Gives up the pieces' requests when the take is cancelled.
    std::shared_ptr<BackendAbort> abort_;
};
