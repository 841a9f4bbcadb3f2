#pragma once

#include <functional>
#include <memory>

// What a demonstration film's loop needs of the world around it: whether the application
// is in front, whether the desktop asks for reduced motion, and a way to sleep. Tests
// install their own (a fake clock whose sleeps end when the test says so).
class SceneLoopEnvironment {
public:
    // One pending sleep. Destroying it cancels the wake-up.
    class Sleep {
    public:
        virtual ~Sleep() = default;
    };

    virtual ~SceneLoopEnvironment() = default;

    virtual bool applicationActive() const = 0;
    virtual bool reduceMotion() const = 0;
    // Calls `wake` once, `ms` milliseconds from now on the main thread, unless the returned
    // sleep is destroyed first.
    virtual std::unique_ptr<Sleep> sleep(int ms, std::function<void()> wake) = 0;

    // The run's environment: the application's state and Qt timers, made on first use; a
    // test or the screen generator may install its own first.
    static SceneLoopEnvironment &shared();
    static void install(std::unique_ptr<SceneLoopEnvironment> environment);
};
