/*
 * A clock that stands still until advance() moves it: after() queues work with its due time and a
 * sequence number, and advance() runs each item due within the step, earliest first, with the
 * clock set to that item's time while it runs.
 */
#pragma once

#include "platform/timeline.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace fakes {

// A timeline that stands still until the test moves it; delayed work runs, in order of
// its time, while advance() passes it.
class ManualTimeline final : public platform::Timeline {
public:
    qint64 nowMs() const override { return now_; }

    void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> work) override
    {
        queue_.push_back({now_ + delay.count(), next_++, QPointer<QObject>(context), std::move(work)});
    }

    void advance(qint64 ms)
    {
        const qint64 end = now_ + ms;
        while (true) {
            auto due = std::min_element(queue_.begin(), queue_.end(),
                [](const Item &a, const Item &b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
            if (due == queue_.end() || due->at > end)
                break;
            // The item is removed before it runs, so work that calls after() does not disturb this
            // search; new items due by `end` run in this same advance.
            Item item = std::move(*due);
            queue_.erase(due);
            now_ = item.at;
            // Work whose context object is gone is dropped without running.
            if (item.context)
                item.work();
        }
        now_ = end;
    }

    qsizetype waiting() const { return qsizetype(queue_.size()); }

private:
    struct Item {
        qint64 at;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    qint64 now_ = 0;
    quint64 next_ = 0;
    std::vector<Item> queue_;
};

} // namespace fakes
