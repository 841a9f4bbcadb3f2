#include "onboarding/tutorial_timer.h"

#include "store/reference_time.h"

#include <QDateTime>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace onboarding {

double SystemTutorialTimer::now() const
{
    return reference_time::toSeconds(QDateTime::currentDateTimeUtc());
}

void SystemTutorialTimer::after(double seconds, QObject *context, std::function<void()> work)
{
    const auto ms = std::chrono::milliseconds(qMax<qint64>(0, std::llround(seconds * 1000)));
    QTimer::singleShot(ms, context, std::move(work));
}

} // namespace onboarding
