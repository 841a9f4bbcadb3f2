#include "hub/window_presence.h"

#include "hub/settings_page_window_close.h"

#include <QGuiApplication>
#include <QWindow>

namespace hub {

void WindowPresence::setRegular(bool regular)
{
    if (regular_ == regular)
        return;
    regular_ = regular;
    Q_EMIT regularChanged();
}

void WindowPresence::windowClosing(const QWindow *closing)
{
    if (lastRegularWindowClosing(QGuiApplication::topLevelWindows(), closing))
        setRegular(false);
}

} // namespace hub
