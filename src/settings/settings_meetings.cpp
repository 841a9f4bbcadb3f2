/*
 * Holds the single installed meeting-flow hook and acts on the stored live-text setting through
 * it: on starts the live transcript only during a recording, off always stops it.
 */
#include "settings/settings_meetings.h"

#include "platform/reset_registry.h"
#include "store/prefs.h"

namespace {

MeetingLiveSwitch *installed = nullptr;

} // namespace

MeetingLiveSwitch *MeetingLiveSwitch::shared()
{
    return installed;
}

void MeetingLiveSwitch::install(MeetingLiveSwitch *meetings)
{
    installed = meetings;
    // Whoever installed it may go before the next test.
    platform::resets::record(&installed, [] { installed = nullptr; });
}

void SettingsMeetings::liveTextStored()
{
    MeetingLiveSwitch *meetings = MeetingLiveSwitch::shared();
    if (!meetings)
        return;
    if (Prefs::meetingLiveText()) {
        if (meetings->recording())
            meetings->startLive();
    } else {
        meetings->stopLive();
    }
}
