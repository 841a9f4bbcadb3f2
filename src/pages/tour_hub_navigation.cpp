#include "pages/tour_hub_navigation.h"

namespace tour {

// The hub's shared navigation state is not built yet: until it is, the shared tour walks
// its steps without switching the hub's page.
std::unique_ptr<TourNavigation> hubNavigation()
{
    return nullptr;
}

} // namespace tour
