#include "look/row_keyboard.h"

#include "look/kit_rules.h"

#include <QMetaObject>
#include <QQuickWindow>

#include <algorithm>
#include <utility>

namespace look {

namespace {

// The first shown Tab stop named `name` in `root`, depth first.
QQuickItem *tabStopNamed(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name && root->activeFocusOnTab() && root->isEnabled())
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = tabStopNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

void RowKeyboard::setRows(QQuickItem *rows)
{
    if (rows_ == rows)
        return;
    rows_ = rows;
    Q_EMIT rowsChanged();
}

void RowKeyboard::setHome(QQuickItem *home)
{
    if (home_ == home)
        return;
    home_ = home;
    Q_EMIT homeChanged();
}

void RowKeyboard::rowLeaving(int index, QQuickItem *row)
{
    if (!Kit::keyboardOnButtonIn(row))
        return;
    const bool waiting = place_ >= 0;
    place_ = index;
    control_ = row->window()->activeFocusItem()->objectName();
    if (!waiting)
        QMetaObject::invokeMethod(this, &RowKeyboard::handOn, Qt::QueuedConnection);
}

void RowKeyboard::handOn()
{
    const int place = std::exchange(place_, -1);
    if (!rows_ || !rows_->window())
        return;
    // Unless something took the keyboard meanwhile.
    const QQuickItem *focused = rows_->window()->activeFocusItem();
    if (focused && focused->activeFocusOnTab())
        return;
    const int count = rows_->property("count").toInt();
    QQuickItem *row = nullptr;
    if (count > 0) {
        QMetaObject::invokeMethod(rows_, "itemAt", Qt::DirectConnection, Q_RETURN_ARG(QQuickItem *, row),
            Q_ARG(int, std::min(place, count - 1)));
    }
    if (QQuickItem *control = tabStopNamed(row, control_)) {
        control->forceActiveFocus(Qt::TabFocusReason);
        return;
    }
    Kit::focusFirstControl(home_);
}

} // namespace look
