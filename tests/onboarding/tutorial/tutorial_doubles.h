#pragma once

#include "onboarding/tutorial_system.h"
#include "onboarding/tutorial_timer.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tutorial_test {

// Surroundings that are what the test says and record every request. The microphone's
// request is answered when the test says (`answerMicrophone`).
class FakeTutorialSystem final : public onboarding::TutorialSystem {
public:
    onboarding::MicStatus microphone() const override { return mic; }
    void askMicrophone(std::function<void()> answered) override
    {
        requests << QStringLiteral("askMicrophone");
        pendingAnswer = std::move(answered);
    }
    bool trusted() const override { return trust; }
    void promptTrust() override { requests << QStringLiteral("promptTrust"); }
    void openPrivacy(const QString &anchor) override { requests << QStringLiteral("openPrivacy ") + anchor; }
    bool applicationActive() const override { return appActive; }
    void activateApplication() override { requests << QStringLiteral("activate"); }
    bool hubWindowIsKey() const override { return windowKey; }
    void showHubWindow() override { requests << QStringLiteral("showHubWindow"); }
    void ensureHotkeyTap() override { requests << QStringLiteral("ensureHotkeyTap"); }
    void startSidebarTour(double after) override
    {
        requests << QStringLiteral("startSidebarTour %1").arg(after);
        if (tour)
            tour(after);
    }
    void announcePillChanged() override { requests << QStringLiteral("pillChanged"); }

    // The user answers the microphone request with `status`.
    void answerMicrophone(onboarding::MicStatus status)
    {
        mic = status;
        if (pendingAnswer)
            std::exchange(pendingAnswer, {})();
    }

    onboarding::MicStatus mic = onboarding::MicStatus::NotDetermined;
    bool trust = false;
    bool appActive = true;
    bool windowKey = true;
    QStringList requests;
    std::function<void()> pendingAnswer;
    // Where a tour request goes on, when the test has a tour.
    std::function<void(double)> tour;
};

// Time that moves only when the test moves it; delayed work runs as its moment passes.
class ManualTutorialTimer final : public onboarding::TutorialTimer {
public:
    double now() const override { return now_; }
    void after(double seconds, QObject *context, std::function<void()> work) override
    {
        queue_.push_back({now_ + seconds, QPointer<QObject>(context), std::move(work)});
    }

    void advance(double seconds)
    {
        const double end = now_ + seconds;
        for (;;) {
            auto due = std::min_element(
                queue_.begin(), queue_.end(), [](const Entry &a, const Entry &b) { return a.at < b.at; });
            if (due == queue_.end() || due->at > end)
                break;
            Entry entry = std::move(*due);
            queue_.erase(due);
            now_ = entry.at;
            if (entry.context)
                entry.work();
        }
        now_ = end;
    }

    std::size_t waiting() const { return queue_.size(); }

private:
    struct Entry {
        double at;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    double now_ = 800000000.0;
    std::vector<Entry> queue_;
};

} // namespace tutorial_test
