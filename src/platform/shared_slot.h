#pragma once

#include "platform/reset_registry.h"

#include <memory>
#include <utility>

namespace platform {

// Holds the one shared instance of a service. The instance is made on first use by the
// factory the owner passes in; a test or the screen generator may install its own first.
// Whatever the slot holds is recorded in the reset registry as made at that moment, so the
// test main drops it after the test (newest first) and the next use makes a fresh one.
// Slots live for the whole run (file or function statics).
template <typename T> class SharedSlot {
public:
    constexpr SharedSlot() = default;
    ~SharedSlot() { resets::forget(this); }
    SharedSlot(const SharedSlot &) = delete;
    SharedSlot &operator=(const SharedSlot &) = delete;

    template <typename Factory> T &get(Factory &&make)
    {
        if (!instance_) {
            instance_ = std::forward<Factory>(make)();
            noteHeld();
        }
        return *instance_;
    }

    bool has() const { return instance_ != nullptr; }

    // An installed instance counts as made now, after everything already there.
    void install(std::unique_ptr<T> instance)
    {
        resets::forget(this);
        instance_ = std::move(instance);
        noteHeld();
    }

    std::unique_ptr<T> take()
    {
        resets::forget(this);
        return std::move(instance_);
    }

private:
    void noteHeld()
    {
        if (instance_)
            resets::record(this, [this] { instance_.reset(); });
    }

    std::unique_ptr<T> instance_;
};

} // namespace platform
