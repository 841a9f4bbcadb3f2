#include "look/keyboard_on_button.h"

#include "look/kit_rules.h"

#include <QEvent>

namespace look {

void KeyboardOnButton::setArea(QQuickItem *area)
{
    if (area_ == area)
        return;
    QObject::disconnect(areaWindow_);
    area_ = area;
    if (area_)
        areaWindow_ = connect(area_, &QQuickItem::windowChanged, this, &KeyboardOnButton::watchWindow);
    watchWindow(area_ ? area_->window() : nullptr);
    Q_EMIT areaChanged();
}

void KeyboardOnButton::watchWindow(QQuickWindow *window)
{
    if (window_ == window)
        return;
    if (window_)
        window_->removeEventFilter(this);
    QObject::disconnect(focusMoves_);
    window_ = window;
    if (window_) {
        // Seen before the window hands the event to its items, so a key's action (a page
        // opened) already finds the keyboard held, and a click's finds it let go.
        window_->installEventFilter(this);
        focusMoves_
            = connect(window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardOnButton::followFocus);
    }
    followFocus();
}

bool KeyboardOnButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            pointerLast_ = true;
            setHeld(false);
            break;
        case QEvent::KeyPress:
            pointerLast_ = false;
            setHeld(Kit::keyboardOnButtonIn(area_));
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardOnButton::followFocus()
{
    setHeld(!pointerLast_ && Kit::keyboardStillOnButtonIn(area_, held_));
}

void KeyboardOnButton::setHeld(bool held)
{
    if (held_ == held)
        return;
    held_ = held;
    Q_EMIT heldChanged();
}

} // namespace look
