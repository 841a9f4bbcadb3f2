#include "audio/local/engine_queue.h"

#include <QTimer>

#include <algorithm>

namespace audio::local {

void EngineQueue::release()
{
    if (waiters_.empty()) {
        busy_ = false;
        return;
    }
    auto next = std::find_if(waiters_.begin(), waiters_.end(), [](const Waiter &w) { return !w.background; });
    if (next == waiters_.end())
        next = waiters_.begin();
    const std::coroutine_handle<> caller = next->caller;
    waiters_.erase(next);
    // The engine stays taken; the next holder resumes from the event loop, not inside the
    // releasing caller.
    if (context_)
        QTimer::singleShot(0, context_, [caller] { caller.resume(); });
}

} // namespace audio::local
