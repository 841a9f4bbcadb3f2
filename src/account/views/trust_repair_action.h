#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// `TrustRepair.ask()` for the views: gives Parlio its Accessibility access back by asking
// the session to enable the accessibility bus when it is off.
class TrustRepairAction : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TrustRepair)
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE void ask();
};
