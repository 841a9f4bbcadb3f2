#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace look {

// Whether the keyboard is on a button of `area` (Kit::keyboardOnButtonIn) because a key put it
// there, followed as it moves. It holds while the keyboard only falls back on a scope of `area`
// (a Loader, a scroll area) because the control that held it went
// (Kit::keyboardStillOnButtonIn), not when a press of the pointer let go of it
// (KeyboardPlace), which happens at every press, wherever it lands in the window.
//
//     KeyboardOnButton { id: pageKeyboard; area: pageArea }
//     … if (pageKeyboard.held) Kit.focusFirstControl(pageArea.item)
class KeyboardOnButton : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *area READ area WRITE setArea NOTIFY areaChanged)
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)
public:
    using QObject::QObject;

    QQuickItem *area() const { return area_; }
    void setArea(QQuickItem *area);
    bool held() const { return held_; }

Q_SIGNALS:
    void areaChanged();
    void heldChanged();

private:
    void watchWindow(QQuickWindow *window);
    void followFocus();
    void setHeld(bool held);

    QPointer<QQuickItem> area_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection areaWindow_;
    QMetaObject::Connection focusMoves_;
    QMetaObject::Connection pointerMoves_;
    bool held_ = false;
};

} // namespace look
