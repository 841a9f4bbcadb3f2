#pragma once

#include "pages/tour_navigation.h"
#include "pages/tour_timer.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A timer whose calls wait until the test fires them.
class ManualTourTimer final : public tour::TourTimer {
public:
    struct Call {
        double seconds;
        QPointer<QObject> context;
        std::function<void()> block;
    };

    void callAfter(double seconds, QObject *context, std::function<void()> block) override
    {
        calls->push_back({seconds, context, std::move(block)});
    }

    // Runs the pending calls whose context still exists, in order, then forgets them.
    static void fireAll(std::vector<Call> &calls)
    {
        std::vector<Call> due;
        due.swap(calls);
        for (Call &call : due) {
            if (call.context)
                call.block();
        }
    }

    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
};

// Records what the tour did to the navigation, in order.
class RecordingNavigation final : public tour::TourNavigation {
public:
    struct Log {
        QList<hub::HubTab> tabs;
        int meetingsClosed = 0;
    };

    void closeMeeting() override { ++log->meetingsClosed; }
    void selectTab(hub::HubTab tab) override { log->tabs.append(tab); }

    std::shared_ptr<Log> log = std::make_shared<Log>();
};
