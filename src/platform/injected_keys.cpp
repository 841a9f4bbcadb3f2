#include "platform/injected_keys.h"

#include "platform/shared_slot.h"

#include <algorithm>

namespace platform {

namespace {
SharedSlot<InjectedKeys> injectedKeysSlot;
}

InjectedKeys &InjectedKeys::shared()
{
    return injectedKeysSlot.get([] { return std::make_unique<InjectedKeys>(); });
}

void InjectedKeys::install(std::unique_ptr<InjectedKeys> keys)
{
    injectedKeysSlot.install(std::move(keys));
}

void InjectedKeys::note(quint32 keycode, bool press, Clock::time_point at)
{
    forgetOlderThan(at - window);
    noted_.push_back({keycode, press, at});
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

void InjectedKeys::setKeptHeld(quint32 keycode, bool held)
{
    std::erase(keptHeld_, keycode);
    if (held)
        keptHeld_.push_back(keycode);
}

bool InjectedKeys::keptHeld(quint32 keycode) const
{
    return std::find(keptHeld_.begin(), keptHeld_.end(), keycode) != keptHeld_.end();
}

void InjectedKeys::forgetOlderThan(Clock::time_point limit)
{
    std::erase_if(noted_, [&](const Noted &n) { return n.at < limit; });
}

} // namespace platform
