#include "platform/timeline.h"

#include "platform/shared_slot.h"

#include <QElapsedTimer>
#include <QTimer>

namespace platform {

namespace {

class EventLoopTimeline final : public Timeline {
public:
    EventLoopTimeline() { started_.start(); }

    qint64 nowMs() const override { return started_.elapsed(); }

    void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> work) override
    {
        QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(work));
    }

private:
    QElapsedTimer started_;
};

SharedSlot<Timeline> timelineSlot;

} // namespace

Timeline &Timeline::shared()
{
    return timelineSlot.get([] { return std::make_unique<EventLoopTimeline>(); });
}

void Timeline::install(std::unique_ptr<Timeline> timeline)
{
    timelineSlot.install(std::move(timeline));
}

} // namespace platform
