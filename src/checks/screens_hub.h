#pragma once

namespace checks {

class ScreenRenderer;
struct DemoData;

// The hub pages: each tab over the demonstration store, the Accessibility-lost page, a long
// history and a notebook with several notes. The meeting list and detail screens come with
// meeting notes and are not drawn yet.
void renderHubScreens(ScreenRenderer &renderer, const DemoData &demo);

} // namespace checks
