#include "look/keyboard_on_button.h"

#include "look/keyboard_place.h"
#include "look/kit_rules.h"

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
    QObject::disconnect(focusMoves_);
    QObject::disconnect(pointerMoves_);
    window_ = window;
    if (window_) {
        focusMoves_
            = connect(window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardOnButton::followFocus);
        pointerMoves_ = connect(&KeyboardPlace::of(*window_), &KeyboardPlace::pointerLastChanged, this,
            &KeyboardOnButton::followFocus);
    }
    followFocus();
}

void KeyboardOnButton::followFocus()
{
    // The pointer, pressed since the last key, let go of the keyboard: the focus that fell back
    // on a scope fell there from the press, not from a control that went.
    const bool pointerLast = window_ && KeyboardPlace::of(*window_).pointerLast();
    setHeld(!pointerLast && Kit::keyboardStillOnButtonIn(area_, held_));
}

void KeyboardOnButton::setHeld(bool held)
{
    if (held_ == held)
        return;
    held_ = held;
    Q_EMIT heldChanged();
}

} // namespace look
