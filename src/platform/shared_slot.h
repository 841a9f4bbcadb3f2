#pragma once

#include <memory>
#include <utility>

namespace platform {

// Holds the one shared instance of a service. The instance is made on first use by the
// factory the owner passes in; a test or the screen generator may install its own first.
template <typename T> class SharedSlot {
public:
    template <typename Factory> T &get(Factory &&make)
    {
        if (!instance_)
            instance_ = std::forward<Factory>(make)();
        return *instance_;
    }

    bool has() const { return instance_ != nullptr; }
    void install(std::unique_ptr<T> instance) { instance_ = std::move(instance); }
    std::unique_ptr<T> take() { return std::move(instance_); }

private:
    std::unique_ptr<T> instance_;
};

} // namespace platform
