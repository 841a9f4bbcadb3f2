#pragma once

#include "onboarding/scene_loop_environment.h"

#include <QList>

#include <functional>
#include <memory>

// A loop environment on a fake clock: sleeps end only when the test calls wake(), and the
// test sets whether the application is active and whether motion is reduced. It records
// every sleep asked for.
class FakeSceneLoopEnvironment final : public SceneLoopEnvironment {
public:
    struct Shared {
        bool active = true;
        bool reduceMotion = false;
        QList<int> asked; // the length of every sleep asked for, in order
        std::function<void()> pending; // the wake-up of the current sleep, if any
        int pendingId = 0;
    };

    FakeSceneLoopEnvironment()
        : shared_(std::make_shared<Shared>())
    {
    }

    std::shared_ptr<Shared> state() const { return shared_; }

    bool applicationActive() const override { return shared_->active; }
    bool reduceMotion() const override { return shared_->reduceMotion; }
    std::unique_ptr<Sleep> sleep(int ms, std::function<void()> wake) override
    {
        shared_->asked.append(ms);
        shared_->pending = std::move(wake);
        return std::make_unique<FakeSleep>(shared_, ++shared_->pendingId);
    }

    // Ends the current sleep; false when there is none.
    static bool wake(Shared &shared)
    {
        if (!shared.pending)
            return false;
        auto wakeUp = std::move(shared.pending);
        shared.pending = nullptr;
        wakeUp();
        return true;
    }

private:
    class FakeSleep final : public Sleep {
    public:
        FakeSleep(std::shared_ptr<Shared> shared, int id)
            : shared_(std::move(shared))
            , id_(id)
        {
        }
        ~FakeSleep() override
        {
            // Cancelled before it ended: the wake-up never comes.
            if (shared_->pendingId == id_)
                shared_->pending = nullptr;
        }

    private:
        std::shared_ptr<Shared> shared_;
        int id_;
    };

    std::shared_ptr<Shared> shared_;
};
