#include "settings/settings_meetings.h"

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
