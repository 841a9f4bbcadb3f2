#pragma once

#include "update/updater.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The update manager as the QML singleton `Updater` of Parlio.Update: every engine sees
// the one shared manager, which stays owned by C++.
struct UpdaterForeign {
    Q_GADGET
    QML_FOREIGN(Updater)
    QML_NAMED_ELEMENT(Updater)
    QML_SINGLETON
public:
    static Updater *create(QQmlEngine *, QJSEngine *)
    {
        Updater *updater = &Updater::shared();
        QQmlEngine::setObjectOwnership(updater, QQmlEngine::CppOwnership);
        return updater;
    }
};
