/*
 * Builds the real meeting controller over parts where only the clock is real. No call application
 * uses or holds the microphone, the call path is empty, nobody is signed in, and the microphone
 * task yields an empty pointer.
 */
#include "checks/still_meetings.h"

#include "meeting/meeting_controller.h"

namespace checks {

std::unique_ptr<MeetingController> stillMeetingController(const platform::Clock &clock)
{
    MeetingParts parts;
    parts.clock = &clock;
    parts.callsUsingMic = [] { return QList<CallApp>(); };
    parts.callsHoldingMic = [] { return QList<CallApp>(); };
    parts.callPath = [](const QString &) { return QString(); };
    parts.signedIn = [] { return false; };
    parts.microphone = [](QString) -> QCoro::Task<std::unique_ptr<MeetingMicrophone>> {
        co_return std::unique_ptr<MeetingMicrophone>();
    };
    return std::make_unique<MeetingController>(std::move(parts));
}

} // namespace checks
