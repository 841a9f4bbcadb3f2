#include "audio/local_whisper.h"

#include "audio/local/model_files.h"
#include "audio/local/on_device_model.h"
#include "platform/shared_slot.h"
#include "platform/signal_wait.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {

platform::SharedSlot<LocalWhisper> localWhisperSlot;

} // namespace

LocalWhisper &LocalWhisper::shared()
{
    return localWhisperSlot.get(
        [] { return std::make_unique<audio::local::OnDeviceModel>(audio::local::defaultEngineLoader()); });
}

void LocalWhisper::install(std::unique_ptr<LocalWhisper> instance)
{
    localWhisperSlot.install(std::move(instance));
}

QString LocalWhisper::variant()
{
    return audio::local::model_files::variant();
}

QString LocalWhisper::installedFolder()
{
    return audio::local::model_files::installedFolder(variant()).value_or(QString());
}

bool LocalWhisper::onDisk() const
{
    return !installedFolder().isEmpty() || audio::local::model_files::placedFile(variant()).has_value();
}

qint64 LocalWhisper::diskSize()
{
    return audio::local::model_files::diskSize(variant());
}

QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> LocalWhisper::cancellableSegments(
    QString file, std::optional<QString> language, bool background, std::stop_token)
{
    auto task = segments(std::move(file), std::move(language), background);
    co_return co_await task;
}

QCoro::Task<bool> LocalWhisper::waitUntilReady(double seconds)
{
    using namespace std::chrono;
    QPointer<LocalWhisper> self(this);
    if (state() == State::Waiting)
        start();
    const QDeadlineTimer deadline(milliseconds(qint64(std::max(0.0, seconds) * 1000.0)));
    while (self && !deadline.hasExpired()) {
        switch (state()) {
        case State::Ready:
            co_return true;
        case State::Failed:
        case State::Unsupported:
            co_return false;
        default:
            break;
        }
        // Wakes on a change of state (or the model's end) as soon as it comes, else at the
        // deadline.
        const qint64 left = std::max<qint64>(deadline.remainingTime(), 1);
        co_await platform::SignalWait(this, &LocalWhisper::stateChanged, milliseconds(left));
    }
    co_return self &&state() == State::Ready;
}
