#include "look/desktop_space.h"

#include <QByteArray>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace desktop {

quint32 screenNumber(const QString &name)
{
    if (name.isEmpty())
        return 0;
    quint32 hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

int screenOrMain(quint32 number, const Screens &screens)
{
    for (int i = 0; i < screens.all.size(); ++i) {
        if (screens.all.at(i).number == number)
            return i;
    }
    return screens.main;
}

int dropScreen(const QRectF &frame, const Screens &screens)
{
    for (int i = 0; i < screens.all.size(); ++i) {
        const QRectF &screen = screens.all.at(i).frame;
        if (screen.intersects(frame) && screen.contains(frame.center()))
            return i;
    }
    return -1;
}

int screenAt(QPointF point, const Screens &screens)
{
    for (int i = 0; i < screens.all.size(); ++i) {
        if (screens.all.at(i).frame.contains(point))
            return i;
    }
    return -1;
}

double keepWithin(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

QPointF keepInside(QPointF origin, QSizeF size, const QRectF &visible)
{
    return {keepWithin(origin.x(), visible.left(), visible.right() - size.width()),
        keepWithin(origin.y(), visible.top(), visible.bottom() - size.height())};
}

QPointF pressPoint(const QRectF &frame, QPointF grab)
{
    // In y-up space the window's top edge is the frame's larger y.
    return {frame.left() + grab.x(), frame.bottom() - grab.y()};
}

ScreenSpace qtSpace()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return ScreenSpace(0);
    const QRect geometry = primary->geometry();
    return ScreenSpace(geometry.y() + geometry.height());
}

Screens qtScreens()
{
    const ScreenSpace converter = qtSpace();
    Screens found;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen == primary)
            found.main = int(found.all.size());
        found.all.append({screenNumber(screen->name()), converter.flip(QRectF(screen->geometry())),
            converter.flip(QRectF(screen->availableGeometry()))});
    }
    return found;
}

QPointF qtPointer()
{
    return qtSpace().flip(QPointF(QCursor::pos()));
}

} // namespace desktop
