#include "pages/tour_hub_navigation.h"

#include "hub/hub_nav.h"

namespace tour {

namespace {

// The two navigation fields, written directly on the hub's shared state.
class HubNavigation final : public TourNavigation {
public:
    void closeMeeting() override { hub::HubNav::shared().setMeeting(std::nullopt); }
    void selectTab(hub::HubTab tab) override { hub::HubNav::shared().setTab(tab); }
};

} // namespace

std::unique_ptr<TourNavigation> hubNavigation()
{
    return std::make_unique<HubNavigation>();
}

} // namespace tour
