// The summary's real request and real pause.
#include "meeting/meeting_processor.h"

#include "platform/timeline.h"

#include <QCoreApplication>

#include <coroutine>

namespace {

// Resumes the waiting coroutine on the main thread once the timeline has let `delay` pass.
struct TimelineWait {
    platform::Timeline &timeline;
    std::chrono::milliseconds delay;

    bool await_ready() const noexcept { return delay.count() <= 0; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The application lives as long as any wait; the owner's end is judged afterwards.
        timeline.after(delay, QCoreApplication::instance(), [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept { }
};

QCoro::Task<bool> wait(std::chrono::nanoseconds delay, QPointer<QObject> owner, bool owned)
{
    if (!QCoreApplication::instance())
        co_return false;
    co_await TimelineWait{platform::Timeline::shared(), std::chrono::ceil<std::chrono::milliseconds>(delay)};
    co_return !owned || !owner.isNull();
}

} // namespace

QCoro::Task<Relay::Result<QString>> MeetingProcessor::relayAsk(QString system, QString text)
{
    RelayTextBody body;
    body.system = std::move(system);
    body.texte = std::move(text);
    body.modele = QStringLiteral("fort");
    body.json = true;
    body.effort = QStringLiteral("medium");
    QCoro::Task<Relay::Result<QString>> asking = Relay::ask(std::move(body), Relay::timeouts().summary);
    co_return co_await std::move(asking);
}

MeetingProcessor::Pause MeetingProcessor::realPause(QPointer<QObject> owner)
{
    const bool owned = !owner.isNull();
    // The closure only starts the coroutine: what it needs goes in as arguments, so the
    // wait does not depend on the closure outliving it.
    return [owner, owned](std::chrono::nanoseconds delay) { return wait(delay, owner, owned); };
}
