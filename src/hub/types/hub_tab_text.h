#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace hub {

// The tab texts for QML: HubTabText.title(HubTab.Meetings) is "Réunions". A value that
// names no tab gives the empty text.
class HubTabText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString title(int tab);
    Q_INVOKABLE static QString subtitle(int tab);
    Q_INVOKABLE static QString rawValue(int tab);
};

} // namespace hub
