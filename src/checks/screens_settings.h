#pragma once

namespace checks {

class ScreenRenderer;

// The settings page once for each of its eight sections, in section-bar order:
// "12-reglages-1-general" … "12-reglages-8-about", 860 × 860 points. Each screen has a
// page of its own, made from the run's demonstration settings.
void renderSettingsScreens(ScreenRenderer &renderer);

} // namespace checks
