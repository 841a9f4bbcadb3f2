#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

class QKeyEvent;

namespace look {

// Where the keyboard is in a window, as the user turns from the keyboard to the pointer and
// back.
//
// The kit's buttons take no focus from a click (only a text field does): a click anywhere
// else would leave the button Tab reached holding the keyboard, its ring drawn beside what
// the click chose, and the next Space or Return would press it. So every press of the pointer
// lets go of a button the keyboard is on, wherever the press lands in the window: the focus
// falls back on the button's scope, which no ring frames and no key presses. A text field
// keeps the keyboard: the user types there and clicks beside it.
//
// The next Tab goes on from where the pointer pressed, as in a browser: to the first control
// after the control pressed (or inside what was pressed), Shift+Tab to the one before. When
// the click took what it pressed away (a page it opened in place of its own), the nearest of
// its holders still shown stands for it.
class KeyboardPlace : public QObject {
    Q_OBJECT
public:
    // Watches every Qt Quick window of the program, those made later included. Once is
    // enough; later calls do nothing.
    static void watchWindows();
    // The place in `window`, made at first use; it goes with the window.
    static KeyboardPlace &of(QQuickWindow &window);

    // Whether the pointer was pressed in the window since the last key.
    bool pointerLast() const { return pointerLast_; }

Q_SIGNALS:
    void pointerLastChanged();

private:
    explicit KeyboardPlace(QQuickWindow &window);

    friend class WindowWatch;
    void pointerPressed(QPointF scenePos);
    // Whether the key was taken here (a Tab that went on from the pointer's place).
    bool keyPressed(const QKeyEvent &key);

    void setPointerLast(bool last);
    void letGo();
    // The item Tab goes on from: the first of the pressed item and its holders still shown.
    QQuickItem *tabStart() const;

    QQuickWindow &window_;
    bool pointerLast_ = false;
    // The item the pointer pressed, then its holders up to the window's root.
    QList<QPointer<QQuickItem>> pressed_;
};

} // namespace look
