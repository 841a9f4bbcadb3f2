#include "hub/window_presence.h"

#include <QGuiApplication>
#include <QWindow>

namespace hub {

WindowPresence &WindowPresence::shared()
{
    // Plain state without children: safe to keep until the process ends.
    static WindowPresence presence;
    return presence;
}

void WindowPresence::setRegular(bool regular)
{
    if (regular_ == regular)
        return;
    regular_ = regular;
    Q_EMIT regularChanged();
}

void WindowPresence::windowClosing(const QWindow *closing)
{
    if (!anotherTitledWindowVisible(closing))
        setRegular(false);
}

bool WindowPresence::anotherTitledWindowVisible(const QWindow *except)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        if (window == except || !window->isVisible())
            continue;
        const Qt::WindowType type = window->type();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        if (window->flags().testFlag(Qt::FramelessWindowHint))
            continue;
        return true;
    }
    return false;
}

} // namespace hub
