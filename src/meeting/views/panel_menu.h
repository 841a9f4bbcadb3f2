#pragma once

#include <QMenu>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A context menu of the floating panel. The panel's window is only as large as its card, so
// a menu drawn inside it would be cut: this one is a window of its own at the pointer.
// It never waits for the choice; `triggered` brings it.
class PanelMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY itemsChanged)

public:
    explicit PanelMenu(QObject *parent = nullptr);
    ~PanelMenu() override;

    QStringList items() const { return items_; }
    void setItems(const QStringList &items);

    // Opens the menu with its items at `screen` (the pointer's place on the screen).
    Q_INVOKABLE void popup(QPointF screen);
    // The menu shown now, if any.
    QMenu *shown() const { return menu_; }

Q_SIGNALS:
    void itemsChanged();
    void triggered(int index);

private:
    QStringList items_;
    QPointer<QMenu> menu_;
};
