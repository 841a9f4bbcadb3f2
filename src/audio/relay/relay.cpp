// The relay's exchanges: the token and its one renewal, the send, the warm-up.
#include "audio/relay/relay.h"

#include "account/account.h"
#include "account/local_account_help.h"
#include "platform/audio_file_decoder.h"
#include "platform/bounded_reply.h"
#include "platform/clock.h"
#include "platform/m4a_writer.h"
#include "platform/reset_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <cmath>

namespace {

struct RelayState {
    RelayTimeouts timeouts;
    const platform::Clock *clock = nullptr;
    std::optional<QDateTime> warmedAt; // none: the distant past
};

RelayState &state()
{
    static RelayState slot;
    return slot;
}

// Limits and clock set by a test, or the last warm-up time, are forgotten after it.
RelayState &changedState()
{
    platform::resets::record(&state(), [] { state() = RelayState{}; });
    return state();
}

const platform::Clock &relayClock()
{
    return state().clock ? *state().clock : platform::Clock::system();
}

bool refusesToken(const BackendAnswer &answer)
{
    if (!answer.reached || answer.tooLarge)
        return false;
    const auto decoded = Relay::decode(answer.status, answer.body);
    return !decoded.ok() && decoded.failure().kind == RelayFailure::Kind::NotConnected;
}

// Sends what `call` builds with the user's token, renewing the token once when the relay
// refuses it. Nothing when no token could be had, offline when no answer came.
QCoro::Task<Relay::Result<BackendAnswer>> exchange(Account::CallForToken call)
{
    QCoro::Task<std::optional<BackendAnswer>> sending
        = Account::shared().sendForUser(std::move(call), refusesToken);
    const std::optional<BackendAnswer> answer = co_await std::move(sending);
    if (!answer)
        co_return RelayFailure::notConnected();
    // No answer from this computer's own backend says nothing of the network: a connection
    // refused at once means the backend is not running, a time limit that its model is slow.
    if (!answer->reached) {
        if (!local_account_help::inUse())
            co_return RelayFailure::offline();
        co_return RelayFailure::local(
            answer->refused ? RelayFailure::LocalCause::NotRunning : RelayFailure::LocalCause::NoAnswer);
    }
    if (answer->tooLarge)
        co_return RelayFailure::oversizedAnswer();
    co_return *answer;
}

// The length the container gives, read without decoding, with the edit list honoured: an
// AAC file decodes to its encoder's priming and its last packet's padding too, which counted
// a take of exactly two seconds as three. None when the container does not say.
std::optional<double> containerSeconds(const QString &file)
{
    const std::optional<platform::AudioFileFacts> facts = platform::probeAudioFile(file);
    if (!facts || facts->seconds <= 0)
        return std::nullopt;
    return facts->seconds;
}

// The length counted by decoding the whole file; 0 when it cannot be decoded.
double decodedSeconds(const QString &file)
{
    const std::optional<platform::WavPcm> pcm = platform::decodeAudioFile(file);
    if (!pcm || pcm->rate <= 0 || pcm->channels <= 0)
        return 0;
    const qsizetype frames = pcm->samples.size() / (qsizetype{2} * pcm->channels);
    return static_cast<double>(frames) / pcm->rate;
}

// What the form says of the file but its seconds.
RelayAudio describe(
    const QString &file, std::optional<QString> language, std::optional<QString> vocabulary, bool timestamps)
{
    RelayAudio audio;
    audio.filename = QFileInfo(file).fileName();
    audio.language = std::move(language);
    audio.vocabulary = std::move(vocabulary);
    audio.timestamps = timestamps;
    return audio;
}

// The request builders are made outside the coroutines: GCC 12 mis-copies a lambda's
// captures of coroutine locals, which then die twice. Each attempt streams the same open file
// from its start.
Account::CallForToken audioCall(RelayAudio audio, std::shared_ptr<QFile> file, qint64 fileSize,
    std::chrono::milliseconds timeout, std::shared_ptr<BackendAbort> abort)
{
    return [audio = std::move(audio), file = std::move(file), fileSize, timeout, abort = std::move(abort)](
               const QString &token) {
        BackendCall call = Relay::audioUploadRequest(token, audio, file, fileSize, timeout);
        call.abort = abort;
        return call;
    };
}

Account::CallForToken textCall(RelayTextBody body, std::chrono::milliseconds timeout)
{
    return [body = std::move(body), timeout](
               const QString &token) { return Relay::textRequest(token, body, timeout); };
}

// The seconds are read on a worker, from the container, else by decoding the file whole,
// while the caller's thread goes on with what it has to do beside the request (the pill, the
// focus read): even the container's answer means reading a fragmented meeting recording
// through, hundreds of milliseconds for two hours.
QCoro::Task<double> measure(QString file)
{
    const QFuture<double> measuring = QtConcurrent::run(&Relay::duration, file);
    const double seconds = co_await measuring;
    co_return seconds;
}

// The file is opened once and read as the request goes out: a meeting track of tens of
// megabytes is never held in memory.
QCoro::Task<Relay::Result<BackendAnswer>> sendAudio(QString file, std::optional<QString> language,
    std::optional<QString> vocabulary, std::chrono::milliseconds timeout, bool timestamps,
    std::shared_ptr<BackendAbort> abort)
{
    auto input = std::make_shared<QFile>(file);
    if (!input->open(QIODevice::ReadOnly) || input->isSequential())
        co_return RelayFailure::service(0);
    const qint64 fileSize = input->size();
    RelayAudio audio = describe(file, std::move(language), std::move(vocabulary), timestamps);
    QCoro::Task<double> measuring = measure(file);
    const double seconds = co_await std::move(measuring);
    audio.seconds = Relay::wholeSeconds(seconds);
    // A new boundary for every attempt.
    QCoro::Task<Relay::Result<BackendAnswer>> sending
        = exchange(audioCall(std::move(audio), std::move(input), fileSize, timeout, std::move(abort)));
    co_return co_await std::move(sending);
}

// An answer to the warm-up is a few headers; anything beyond this is given up.
constexpr qint64 warmUpAnswerBytes = 64 * 1024;

QCoro::Task<> sendWarmUp()
{
    // Renews a token about to expire, so that the dictation's own request finds a fresh one.
    const std::optional<QString> ignored = co_await Account::shared().relayToken(false);
    Q_UNUSED(ignored)
    QNetworkRequest request(Relay::address());
    const int limit = static_cast<int>(Relay::timeouts().warmUp.count());
    request.setTransferTimeout(limit);
    QNetworkReply *reply = Backend::net().sendCustomRequest(request, QByteArrayLiteral("OPTIONS"));
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // Its answer is never looked at, yet it arrives all the same: one without end must neither
    // pile up in memory nor, trickling, hold the exchange open past its time.
    auto *bounded = new platform::BoundedReply(*reply, warmUpAnswerBytes);
    QObject::connect(reply, &QObject::destroyed, [bounded] { delete bounded; });
    QTimer::singleShot(limit, reply, &QNetworkReply::abort);
}

} // namespace

void Relay::warm()
{
    const QDateTime now = relayClock().now();
    auto &warmedAt = changedState().warmedAt;
    if (warmedAt && warmedAt->msecsTo(now) <= 30'000)
        return;
    warmedAt = now;
    sendWarmUp(); // runs on its own; its answer does not matter
}

double Relay::duration(const QString &file)
{
    if (const std::optional<double> said = containerSeconds(file))
        return *said;
    return decodedSeconds(file);
}

int Relay::wholeSeconds(double seconds)
{
    return std::max(1, static_cast<int>(std::ceil(seconds)));
}

QCoro::Task<Relay::Result<QString>> Relay::transcribe(QString file, std::optional<QString> language,
    std::optional<QString> vocabulary, std::chrono::milliseconds timeout, std::shared_ptr<BackendAbort> abort)
{
    const Result<BackendAnswer> answer = co_await sendAudio(
        std::move(file), std::move(language), std::move(vocabulary), timeout, false, std::move(abort));
    if (!answer.ok())
        co_return answer.failure();
    co_return decode(answer->status, answer->body);
}

QCoro::Task<Relay::Result<RelayTranscript>> Relay::transcribeDetailed(QString file,
    std::optional<QString> language, std::optional<QString> vocabulary, std::chrono::milliseconds timeout,
    std::shared_ptr<BackendAbort> abort)
{
    const Result<BackendAnswer> answer = co_await sendAudio(
        std::move(file), std::move(language), std::move(vocabulary), timeout, true, std::move(abort));
    if (!answer.ok())
        co_return answer.failure();
    const Result<QString> text = decode(answer->status, answer->body);
    if (!text.ok())
        co_return text.failure();
    co_return RelayTranscript{text.value(), segments(answer->body)};
}

QCoro::Task<Relay::Result<QString>> Relay::ask(RelayTextBody body, std::chrono::milliseconds timeout)
{
    QCoro::Task<Result<BackendAnswer>> sending = exchange(textCall(std::move(body), timeout));
    const Result<BackendAnswer> answer = co_await std::move(sending);
    if (!answer.ok())
        co_return answer.failure();
    co_return decode(answer->status, answer->body);
}

const RelayTimeouts &Relay::timeouts()
{
    return state().timeouts;
}

void Relay::setTimeouts(RelayTimeouts timeouts)
{
    changedState().timeouts = timeouts;
}

void Relay::setClock(const platform::Clock *clock)
{
    changedState().clock = clock;
}

void Relay::resetForTesting()
{
    platform::resets::forget(&state());
    state() = RelayState{};
}
