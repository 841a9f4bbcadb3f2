#pragma once

namespace checks {

class ScreenRenderer;
struct DemoData;

// The hub pages: each tab over the demonstration store and the preview meetings store, the
// meetings list and a meeting's detail on both tabs, the Accessibility-lost page, a long
// history and a notebook with several notes.
void renderHubScreens(ScreenRenderer &renderer, const DemoData &demo);

} // namespace checks
