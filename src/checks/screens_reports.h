#pragma once

namespace checks {

class ScreenRenderer;
struct DemoData;

// The hub with a report open, for each period, this one and the one before, a year before
// any data and a store without any data, at both window widths; then the home page at two
// widths over the demonstration statistics and once over the run's own store.
void renderReportScreens(ScreenRenderer &renderer, const DemoData &demo);

} // namespace checks
