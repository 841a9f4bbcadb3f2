#pragma once

#include "meeting/meeting_controller.h"
#include "support/coroutine_gate.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace platform {
class Timeline;
}

namespace meeting_doubles {

// What the doubles saw of the live transcripts the controller made, and whether the
// account counts as signed in.
struct LiveCount {
    int made = 0;
    int stopped = 0;
    bool signedIn = true;
};

// A meeting controller whose parts answer at once: a signed-in account, a microphone that
// opens (signed in as `live` says), no participants' recording, live transcripts counted in `live`, and work
// that ends with a report. On `timeline`. With `micOpens`, the microphone opens only once
// the test opens that gate.
std::unique_ptr<MeetingController> controller(
    platform::Timeline &timeline, std::shared_ptr<LiveCount> live, test_support::Gate *micOpens = nullptr);

} // namespace meeting_doubles
