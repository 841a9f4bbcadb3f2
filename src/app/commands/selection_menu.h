#pragma once

#include <QMenu>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The right-click menu of words shown in a panel that never takes the keyboard focus (the
// voice-command result), where Ctrl+C cannot reach them: "Copier" puts the selected words on
// the clipboard. A window of its own at the pointer, so it answers without the panel
// having the focus and is not cut by the panel's shape. It never waits for the choice.
class SelectionMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SelectionMenu(QObject *parent = nullptr);
    ~SelectionMenu() override;

    // Opens the menu at `screen` (the pointer's place on the screen) for the words
    // `selected`; "Copier" is greyed out when there are none.
    Q_INVOKABLE void popup(QPointF screen, const QString &selected);
    // The menu shown now, if any.
    QMenu *shown() const { return menu_; }

    // Puts selected words on the clipboard as the user's own copy, their line breaks as line
    // feeds (a text item's selection marks them as paragraph separators).
    static void copy(const QString &selected);

private:
    QPointer<QMenu> menu_;
};
