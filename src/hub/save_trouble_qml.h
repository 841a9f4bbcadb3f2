#pragma once

#include "store/save_trouble.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The files Parlio could not write, as the QML singleton `SaveTrouble` of Parlio.Hub: every
// engine sees the one shared instance (store::SaveTrouble::shared()), owned by C++.
struct SaveTroubleForeign {
    Q_GADGET
    QML_FOREIGN(store::SaveTrouble)
    QML_NAMED_ELEMENT(SaveTrouble)
    QML_SINGLETON
public:
    static store::SaveTrouble *create(QQmlEngine *, QJSEngine *)
    {
        store::SaveTrouble *trouble = &store::SaveTrouble::shared();
        QQmlEngine::setObjectOwnership(trouble, QQmlEngine::CppOwnership);
        return trouble;
    }
};
