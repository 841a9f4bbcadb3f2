#include "onboarding/scene_loop_environment.h"

#include "onboarding/tutorial_animated.h"
#include "platform/shared_slot.h"

#include <QGuiApplication>
#include <QTimer>

namespace {

class TimerSleep final : public SceneLoopEnvironment::Sleep {
public:
    TimerSleep(int ms, std::function<void()> wake)
        : timer_(new QTimer)
    {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(wake));
        timer_->start(ms);
    }
    // The wake-up usually replaces this sleep from inside the timer's own signal: the timer
    // is stopped at once but deleted only once control is back in the event loop.
    ~TimerSleep() override
    {
        timer_->stop();
        timer_->deleteLater();
    }
    TimerSleep(const TimerSleep &) = delete;
    TimerSleep &operator=(const TimerSleep &) = delete;

private:
    QTimer *timer_;
};

// The desktop's surroundings. Reduced motion is the one switch all moving pictures share,
// the tutorial's included.
class DesktopSceneLoopEnvironment final : public SceneLoopEnvironment {
public:
    bool applicationActive() const override
    {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
    bool reduceMotion() const override { return Animated::reduceMotion(); }
    std::unique_ptr<Sleep> sleep(int ms, std::function<void()> wake) override
    {
        return std::make_unique<TimerSleep>(ms, std::move(wake));
    }
};

platform::SharedSlot<SceneLoopEnvironment> &sceneLoopEnvironmentSlot()
{
    static platform::SharedSlot<SceneLoopEnvironment> instance;
    return instance;
}

} // namespace

SceneLoopEnvironment &SceneLoopEnvironment::shared()
{
    return sceneLoopEnvironmentSlot().get([] { return std::make_unique<DesktopSceneLoopEnvironment>(); });
}

void SceneLoopEnvironment::install(std::unique_ptr<SceneLoopEnvironment> environment)
{
    sceneLoopEnvironmentSlot().install(std::move(environment));
}
