// The streamer's run: the tick that cuts pieces, each piece's transcription, the join.
#include "audio/streamer.h"

#include "audio/relay/relay.h"
#include "audio/transcriber.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QFile>
#include <QStringList>

#include <limits>

namespace {

using PieceResult = platform::Outcome<QString, RelayFailure>;

constexpr qint64 everything = std::numeric_limits<qint64>::max();

bool off()
{
    return Prefs::d().boolean(QStringLiteral("localTranscription")).value_or(false)
        || Prefs::d().boolean(QStringLiteral("whisperMode")).value_or(false);
}

// One piece through the relay. Its file is deleted as soon as the answer is in, whatever it
// is; a text the filters reject counts as nothing said.
QCoro::Task<PieceResult> transcribePiece(
    QString file, QString language, QString vocabulary, std::shared_ptr<BackendAbort> abort)
{
    QCoro::Task<Relay::Result<QString>> sending
        = Relay::transcribe(file, language, vocabulary, Relay::timeouts().pieces, std::move(abort));
    const Relay::Result<QString> answer = co_await std::move(sending);
    QFile::remove(file);
    if (!answer.ok())
        co_return answer.failure();
    const auto cleaned = Transcriber::clean(answer.value());
    co_return cleaned.ok() ? cleaned.value() : QString();
}

} // namespace

Streamer::Streamer(QObject *parent)
    : QObject(parent)
{
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &Streamer::tick);
}

Streamer::~Streamer() = default;

void Streamer::start(TakeReader take)
{
    cancel();
    if (off() || !take)
        return;
    take_ = std::move(take);
    abort_ = std::make_shared<BackendAbort>();
    timer_.start();
}

void Streamer::tick()
{
    if (!take_)
        return;
    const std::vector<float> pending = take_(cut_, everything);
    if (static_cast<qint64>(pending.size()) < cutAt)
        return;
    const std::optional<qint64> split
        = splitPoint(pending, earliestSplit, static_cast<qint64>(pending.size()) >= forcedAt);
    if (!split)
        return; // the next tick tries again with more audio
    launch(std::vector<float>(pending.begin(), pending.begin() + *split));
    cut_ += *split;
}

void Streamer::launch(const std::vector<float> &samples)
{
    const std::optional<QString> file = write(samples);
    if (!file)
        return; // this stretch goes missing; the other pieces go on
    parts_.push_back(transcribePiece(*file, Prefs::language(), Transcriber::vocabulary(), abort_));
}

QCoro::Task<platform::Outcome<std::optional<QString>, ChainFailure>> Streamer::finish()
{
    using Joined = platform::Outcome<std::optional<QString>, ChainFailure>;
    timer_.stop();
    if (parts_.empty() || !take_) {
        cancel();
        co_return Joined(std::optional<QString>());
    }
    const std::vector<float> tail = take_(cut_, everything);
    if (static_cast<qint64>(tail.size()) >= shortestTail)
        launch(tail);
    // Idle again before any waiting: a new take may start while these pieces end.
    std::vector<QCoro::Task<PieceResult>> pieces = std::move(parts_);
    forget();

    QStringList texts;
    for (QCoro::Task<PieceResult> &piece : pieces) {
        const PieceResult heard = co_await std::move(piece);
        // The pieces after a failed one are left to end on their own.
        if (!heard.ok())
            co_return Joined(ChainFailure(heard.failure()));
        if (!heard.value().isEmpty())
            texts << heard.value();
    }
    const auto cleaned = Transcriber::clean(texts.join(u' '));
    if (!cleaned.ok())
        co_return Joined(ChainFailure(cleaned.failure()));
    co_return Joined(std::optional<QString>(cleaned.value()));
}

void Streamer::cancel()
{
    timer_.stop();
    if (abort_)
        abort_->abort();
    forget();
}

void Streamer::forget()
{
    parts_.clear(); // the pieces under way still end and delete their files
    cut_ = 0;
    take_ = nullptr;
    abort_.reset();
}
