#pragma once

#include "app/overlay/pill_surface.h"

// The desktop as Qt sees it (screens, their work areas, the pointer), with the button state
// from the window system.
class QtPillDesktop final : public PillDesktop {
public:
    pill::Screens screens() override;
    QPointF pointer() override;
    bool primaryButtonDown() override;

    // The converter of the current primary screen.
    static pill::ScreenSpace space();
};
