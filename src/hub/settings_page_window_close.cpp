#include "hub/settings_page_window_close.h"

#include <QWindow>

#include <algorithm>

namespace hub {

namespace {

bool hasTitleBar(const QWindow &window)
{
    const Qt::WindowFlags flags = window.flags();
    if (flags.testFlag(Qt::FramelessWindowHint))
        return false;
    if (flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowTitleHint))
        return false;
    const Qt::WindowType type = window.type();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

} // namespace

bool keepsApplicationRegular(const QWindow &window)
{
    const QWindow::Visibility visibility = window.visibility();
    return window.isVisible() && visibility != QWindow::Hidden && visibility != QWindow::Minimized
        && hasTitleBar(window);
}

bool lastRegularWindowClosing(const QList<QWindow *> &windows, const QWindow *closing)
{
    return std::none_of(windows.begin(), windows.end(), [closing](const QWindow *window) {
        return window && window != closing && keepsApplicationRegular(*window);
    });
}

} // namespace hub
