#pragma once

namespace checks {

class ScreenRenderer;
struct DemoData;

// The sidebar tour at each of its nine steps over the hub (the first and the last also at
// the smaller window size), then the sidebar alone with its daily card over four days:
// empty, in progress, goal reached and large numbers.
void renderTourScreens(ScreenRenderer &renderer, const DemoData &demo);

} // namespace checks
