#include "platform/injected_keys.h"

#include "platform/reset_registry.h"

#include <algorithm>

namespace platform {

InjectedKeys::~InjectedKeys()
{
    resets::forget(this);
}

InjectedKeys &InjectedKeys::shared()
{
    static InjectedKeys keys;
    return keys;
}

void InjectedKeys::note(quint32 keycode, bool press, Clock::time_point at)
{
    forgetOlderThan(at - window);
    noted_.push_back({keycode, press, at});
    // A test's injected keys are not there to be taken for the next test's presses.
    resets::record(this, [this] { noted_.clear(); });
}

bool InjectedKeys::consume(quint32 keycode, bool press, Clock::time_point at)
{
    forgetOlderThan(at - window);
    const auto found = std::find_if(noted_.begin(), noted_.end(),
        [&](const Noted &n) { return n.keycode == keycode && n.press == press; });
    if (found == noted_.end())
        return false;
    noted_.erase(found);
    return true;
}

void InjectedKeys::forgetOlderThan(Clock::time_point limit)
{
    std::erase_if(noted_, [&](const Noted &n) { return n.at < limit; });
}

} // namespace platform
