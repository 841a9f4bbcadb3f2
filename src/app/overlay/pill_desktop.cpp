#include "app/overlay/pill_desktop.h"

#include "platform/floating_panels.h"

#include <QCursor>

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
    return space().flip(QPointF(QCursor::pos()));
}

bool QtPillDesktop::primaryButtonDown()
{
    return platform::FloatingPanels::shared().primaryButtonDown();
}
