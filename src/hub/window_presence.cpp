#include "hub/window_presence.h"

#include "hub/settings_page_window_close.h"

#include "platform/shared_slot.h"

#include <QGuiApplication>
#include <QWindow>

namespace hub {

namespace {

platform::SharedSlot<WindowPresence> &slot()
{
    // Plain state without children or connections: safe to keep until the process ends.
    static platform::SharedSlot<WindowPresence> instance;
    return instance;
}

} // namespace

WindowPresence &WindowPresence::shared()
{
    return slot().get([] { return std::make_unique<WindowPresence>(); });
}

void WindowPresence::install(std::unique_ptr<WindowPresence> presence)
{
    slot().install(std::move(presence));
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
    if (lastRegularWindowClosing(QGuiApplication::topLevelWindows(), closing))
        setRegular(false);
}

} // namespace hub
