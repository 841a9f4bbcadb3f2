#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace look {

// Whether the keyboard is on a button of `area` (Kit::keyboardOnButtonIn) because a key put it
// there, followed as it moves and as the user turns from the keyboard to the pointer.
//
// The keyboard's place alone does not tell: a click on what takes no focus (a chart, a card)
// leaves the focus on the button Tab reached before, yet the user acted with the pointer, and
// what the click opens must take no ring. So a press of the pointer anywhere in the window lets
// go, and only a key pressed while the keyboard is on such a button holds it again. Between
// them it follows the focus; it holds while the keyboard only falls back on a scope of `area`
// (a Loader, a scroll area) because the control that held it went
// (Kit::keyboardStillOnButtonIn).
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    void followFocus();
    void setHeld(bool held);

    QPointer<QQuickItem> area_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection areaWindow_;
    QMetaObject::Connection focusMoves_;
    // The pointer was pressed after the last key: focus moving now is the pointer's doing.
    bool pointerLast_ = false;
    bool held_ = false;
};

} // namespace look
