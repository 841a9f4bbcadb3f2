#include "app/overlay/pill_desktop.h"

#include "platform/floating_panels.h"

pill::ScreenSpace QtPillDesktop::space()
{
    return desktop::qtSpace();
}

pill::Screens QtPillDesktop::screens()
{
    return desktop::qtScreens();
}

QPointF QtPillDesktop::pointer()
{
    return desktop::qtPointer();
}

bool QtPillDesktop::primaryButtonDown()
{
    return platform::FloatingPanels::shared().primaryButtonDown();
}
