#pragma once

#include "pages/tour_navigation.h"

#include <memory>

namespace tour {

// The shared tour's way to the hub's shared navigation state.
std::unique_ptr<TourNavigation> hubNavigation();

} // namespace tour
