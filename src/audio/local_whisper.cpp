#include "audio/local_whisper.h"

#include "audio/local/model_files.h"
#include "audio/local/on_device_model.h"
#include "platform/shared_slot.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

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
    // Set for the deadline, and rearmed to fire at once by each change of state (or the model's
    // end), so that the answer comes as soon as the preparation ends. Resuming from the timer
    // rather than from the signal keeps the caller's code out of the model's own state change.
    QTimer wake;
    wake.setSingleShot(true);
    const auto soon = [&wake] { wake.start(0); };
    QObject::connect(this, &LocalWhisper::stateChanged, &wake, soon);
    QObject::connect(this, &QObject::destroyed, &wake, soon);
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
        // A timer's interval is an int of milliseconds: a longer wait goes round again.
        const qint64 left = std::clamp<qint64>(deadline.remainingTime(), 1, std::numeric_limits<int>::max());
        wake.start(int(left));
        co_await wake;
    }
    co_return self &&state() == State::Ready;
}
