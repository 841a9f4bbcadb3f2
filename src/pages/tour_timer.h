#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace tour {

// Runs a block later on the main thread. The tour asks for its delayed starts through this,
// so that tests can fire them at will instead of waiting.
class TourTimer {
public:
    virtual ~TourTimer() = default;
    // Calls `block` once, `seconds` from now, unless `context` has been destroyed by then.
    virtual void callAfter(double seconds, QObject *context, std::function<void()> block) = 0;

    // The real one: a single-shot QTimer on the main thread.
    static std::unique_ptr<TourTimer> system();
};

} // namespace tour
