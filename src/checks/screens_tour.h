#pragma once

#include "checks/hub_scene.h"

#include <memory>

namespace checks {

class ScreenRenderer;
struct DemoData;

// The sidebar tour at each of its nine steps over the hub (the first and the last also at
// the smaller window size), then the sidebar alone with its daily card over four days:
// empty, in progress, goal reached and large numbers.
void renderTourScreens(ScreenRenderer &renderer, const DemoData &demo);

// The hub at the tour's step `index` (0 to 8, in tour::TourTarget::all()) as its screens draw
// it: the step's tab, the bubble at that step, over the demonstration data and meetings. The
// view is made from the scene, which must outlive it.
std::unique_ptr<HubScene> tourStepScene(int index);
ViewRecipe tourStepView(HubScene &scene, const DemoData &demo);

} // namespace checks
