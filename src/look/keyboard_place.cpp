#include "look/keyboard_place.h"

#include "look/kit_rules.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointerEvent>

#include <algorithm>

namespace look {

// Sees the presses and keys of every window before the window hands them to its items: a
// click's action finds the keyboard already let go, and a key's finds the pointer forgotten.
class WindowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
                auto *press = static_cast<QPointerEvent *>(event);
                if (press->pointCount() > 0)
                    KeyboardPlace::of(*window).pointerPressed(press->point(0).scenePosition());
            }
            break;
        case QEvent::KeyPress:
            if (auto *window = qobject_cast<QQuickWindow *>(watched))
                return KeyboardPlace::of(*window).keyPressed(*static_cast<QKeyEvent *>(event));
            break;
        default:
            break;
        }
        return false;
    }
};

namespace {

// The topmost item at `scenePos` under `item` that takes the pointer's buttons (a mouse area, a
// text, a scroll area), as a press there would reach first; items behind a clip are not met
// outside it.
QQuickItem *pressedAt(QQuickItem *item, QPointF scenePos)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePos));
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
        [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QQuickItem *found = pressedAt(*child, scenePos))
            return found;
    }
    return inside && item->acceptedMouseButtons() != Qt::NoButton ? item : nullptr;
}

} // namespace

void KeyboardPlace::watchWindows()
{
    // One watch for the application's whole life; a test's next application gets its own.
    static QPointer<WindowWatch> watch;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || watch)
        return;
    watch = new WindowWatch(application);
    application->installEventFilter(watch);
}

KeyboardPlace &KeyboardPlace::of(QQuickWindow &window)
{
    if (auto *place = window.findChild<KeyboardPlace *>(QString(), Qt::FindDirectChildrenOnly))
        return *place;
    return *new KeyboardPlace(window);
}

KeyboardPlace::KeyboardPlace(QQuickWindow &window)
    : QObject(&window)
    , window_(window)
{
}

void KeyboardPlace::setPointerLast(bool last)
{
    if (pointerLast_ == last)
        return;
    pointerLast_ = last;
    Q_EMIT pointerLastChanged();
}

void KeyboardPlace::pointerPressed(QPointF scenePos)
{
    pressed_.clear();
    QQuickItem *pressed = pressedAt(window_.contentItem(), scenePos);
    // The control pressed stands for the mouse area in it: Shift+Tab goes before it.
    for (QQuickItem *holder = pressed; holder; holder = holder->parentItem()) {
        if (holder->activeFocusOnTab()) {
            pressed = holder;
            break;
        }
    }
    for (QQuickItem *item = pressed; item; item = item->parentItem())
        pressed_.append(item);
    // Told first, so that what follows the keyboard sees the focus move as the pointer's.
    setPointerLast(true);
    letGo();
}

void KeyboardPlace::letGo()
{
    // A button inside a button's scope hands the focus to that scope: each is let go in turn.
    for (QQuickItem *focused = window_.activeFocusItem(); focused && Kit::isKeyboardButton(focused);
         focused = window_.activeFocusItem()) {
        focused->setFocus(false, Qt::MouseFocusReason);
        if (window_.activeFocusItem() == focused)
            return;
    }
}

QQuickItem *KeyboardPlace::tabStart() const
{
    for (const QPointer<QQuickItem> &item : pressed_) {
        if (item && item->window() == &window_ && item->isVisible())
            return item;
    }
    return nullptr;
}

bool KeyboardPlace::keyPressed(const QKeyEvent &key)
{
    setPointerLast(false);
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QQuickItem *start = tabStart();
    pressed_.clear();
    // The keyboard has a place of its own (Tab reached it, or a field took it from a click).
    const QQuickItem *focused = window_.activeFocusItem();
    if (!start || (focused && focused->activeFocusOnTab()))
        return false;
    const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    QQuickItem *next = start->nextItemInFocusChain(forward);
    if (!next || !next->activeFocusOnTab())
        return false;
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace look
