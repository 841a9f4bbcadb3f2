#pragma once

#include "platform/timeline.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace fakes {

// The real timeline (the steady clock, the event loop's timers) that a test may also move
// forward at once: skip() adds to its time and runs, in order of their time, the delayed
// work that has come due. For tests that run real parts (sound, processes) at their own pace
// but would otherwise wait out long delays, such as a poll every few seconds.
class SkippingTimeline final : public platform::Timeline {
public:
    SkippingTimeline() { started_.start(); }

    qint64 nowMs() const override { return started_.elapsed() + skipped_; }

    void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> work) override
    {
        std::erase_if(waiting_, [](const std::shared_ptr<Item> &item) { return item->done; });
        auto item = std::make_shared<Item>(
            Item{nowMs() + delay.count(), next_++, context, context != nullptr, std::move(work)});
        waiting_.push_back(item);
        // Whichever comes first, the real timer or a skip past its time, runs it once.
        QTimer::singleShot(delay, Qt::PreciseTimer, context, [item] { runOnce(*item); });
    }

    void skip(qint64 ms)
    {
        skipped_ += ms;
        for (;;) {
            std::shared_ptr<Item> due;
            for (const std::shared_ptr<Item> &item : waiting_) {
                if (!item->done && item->at <= nowMs()
                    && (!due || std::make_pair(item->at, item->order) < std::make_pair(due->at, due->order)))
                    due = item;
            }
            if (!due)
                return;
            runOnce(*due);
        }
    }

private:
    struct Item {
        qint64 at;
        quint64 order;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> work;
        bool done = false;
    };

    static void runOnce(Item &item)
    {
        if (item.done)
            return;
        item.done = true;
        if (item.context || !item.hasContext)
            item.work();
    }

    QElapsedTimer started_;
    qint64 skipped_ = 0;
    quint64 next_ = 0;
    std::vector<std::shared_ptr<Item>> waiting_;
};

} // namespace fakes
