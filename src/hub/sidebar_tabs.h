#pragma once

#include "hub/types/hub_tab.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace hub {

// What a sidebar row shows for a tab, and the two groups of rows.
//
// QML: the singleton `SidebarTabs` (SidebarTabs.symbol(HubTab.Style) is "pencil.line").
class SidebarTabs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<int> main READ mainValues CONSTANT)
    Q_PROPERTY(QList<int> tools READ toolValues CONSTANT)
public:
    using QObject::QObject;

    // The first group (home, history, notebook, meetings) and the "Outils" group.
    static QList<HubTab> mainTabs();
    static QList<HubTab> toolTabs();

    static QString symbol(HubTab tab);
    static QString title(HubTab tab);
    static QString tooltip(HubTab tab);

    Q_INVOKABLE static QString symbol(int tab);
    Q_INVOKABLE static QString title(int tab);
    Q_INVOKABLE static QString tooltip(int tab);

private:
    static QList<int> mainValues();
    static QList<int> toolValues();
};

} // namespace hub
