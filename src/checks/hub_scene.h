#pragma once

#include "checks/screen_renderer.h"

#include "hub/hub_nav.h"
#include "pages/sidebar_tour.h"

#include <memory>

class MeetingStore;
class Store;

namespace checks {

// What one hub screen is made of: its own navigation state and a sidebar tour that is a
// preview (inactive unless a step is given), so the hub never starts the real tour. The
// view is the real hub with the demonstration account and the shared update manager, and
// no meeting controller.
class HubScene {
public:
    explicit HubScene(
        hub::HubTab tab, std::unique_ptr<tour::SidebarTour> tour = tour::SidebarTour::inactivePreview());

    hub::HubNav &nav() { return nav_; }
    // `meetings` may be null: the meetings tab then lists none.
    ViewRecipe view(Store &store, MeetingStore *meetings = nullptr);

private:
    hub::HubNav nav_;
    std::unique_ptr<tour::SidebarTour> tour_;
};

} // namespace checks
