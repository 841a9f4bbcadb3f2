#pragma once

#include "hub/types/hub_tab.h"

namespace tour {

// What the tour does to the hub's shared navigation.
// The tour writes the two navigation fields directly, without the side effects of a tab
// click (no sound, the open report stays open).
class TourNavigation {
public:
    virtual ~TourNavigation() = default;
    // Clears the meeting whose detail the meetings page shows.
    virtual void closeMeeting() = 0;
    virtual void selectTab(hub::HubTab tab) = 0;
};

} // namespace tour
