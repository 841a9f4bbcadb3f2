#include "app/overlay/pill_desktop.h"

#include "platform/floating_panels.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

pill::ScreenSpace QtPillDesktop::space()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return pill::ScreenSpace(0);
    const QRect geometry = primary->geometry();
    return pill::ScreenSpace(geometry.y() + geometry.height());
}

pill::Screens QtPillDesktop::screens()
{
    const pill::ScreenSpace converter = space();
    pill::Screens found;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen == primary)
            found.main = int(found.all.size());
        found.all.append({pill::screenNumber(screen->name()), converter.flip(QRectF(screen->geometry())),
            converter.flip(QRectF(screen->availableGeometry()))});
    }
    return found;
}

QPointF QtPillDesktop::pointer()
{
    return space().flip(QPointF(QCursor::pos()));
}

bool QtPillDesktop::primaryButtonDown()
{
    return platform::FloatingPanels::shared().primaryButtonDown();
}
