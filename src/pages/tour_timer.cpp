#include "pages/tour_timer.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tour {

namespace {

class SingleShotTimer final : public TourTimer {
public:
    void callAfter(double seconds, QObject *context, std::function<void()> block) override
    {
        const int ms = static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0));
        // The context makes Qt drop the call when the tour is gone.
        QTimer::singleShot(ms, context, std::move(block));
    }
};

} // namespace

std::unique_ptr<TourTimer> TourTimer::system()
{
    return std::make_unique<SingleShotTimer>();
}

} // namespace tour
