#pragma once

#include <memory>

class MeetingController;

namespace platform {
class Clock;
}

namespace checks {

// The meeting controller of the screens and the card renderer: the real one, over parts that
// see no call, know no account (a start asks for one and records nothing) and are never
// polled, so it shows only the states written through its phase and preview hooks. Nothing
// is detected, recorded, transcribed or sent.
std::unique_ptr<MeetingController> stillMeetingController(const platform::Clock &clock);

} // namespace checks
