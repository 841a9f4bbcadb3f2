#include "localbackend/sign_in_throttle.h"

#include <thread>
#include <utility>

namespace localbackend {

SignInThrottle::SignInThrottle(std::chrono::milliseconds pause)
    : pause_(pause)
{
}

std::optional<SignInThrottle::Turn> SignInThrottle::enter(const QString &source)
{
    Clock::time_point start;
    {
        std::lock_guard guard(lock_);
        Source &state = sources_[source];
        if (state.busy)
            return std::nullopt;
        state.busy = true;
        start = state.nextAttempt;
    }
    // The pause ends at most `pause_` from now: it was set from when the last wrong password of
    // this source was tried, and no attempt of the source has started since.
    std::this_thread::sleep_until(start);
    return Turn(*this, source, Clock::now());
}

SignInThrottle::Turn::Turn(SignInThrottle &throttle, QString source, Clock::time_point started)
    : throttle_(&throttle)
    , source_(std::move(source))
    , started_(started)
{
}

SignInThrottle::Turn::Turn(Turn &&other) noexcept
    : throttle_(std::exchange(other.throttle_, nullptr))
    , source_(std::move(other.source_))
    , started_(other.started_)
{
}

SignInThrottle::Turn::~Turn()
{
    if (!throttle_)
        return;
    std::lock_guard guard(throttle_->lock_);
    const auto found = throttle_->sources_.find(source_);
    if (found == throttle_->sources_.end())
        return;
    found->second.busy = false;
    // A source whose pause is over is forgotten, so the table holds only recent guessers.
    if (found->second.nextAttempt <= Clock::now())
        throttle_->sources_.erase(found);
}

void SignInThrottle::Turn::wrong()
{
    if (!throttle_)
        return;
    std::lock_guard guard(throttle_->lock_);
    throttle_->sources_[source_].nextAttempt = started_ + throttle_->pause_;
}

} // namespace localbackend
