#pragma once

#include "store/store.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The history store as the QML singleton `Store` of Parlio.Hub: every engine sees the one
// shared store (Store::shared()), which stays owned by C++. Views take the store they draw
// as a property, so a preview can hand them a store of its own.
struct StoreForeign {
    Q_GADGET
    QML_FOREIGN(Store)
    QML_NAMED_ELEMENT(Store)
    QML_SINGLETON
public:
    static Store *create(QQmlEngine *, QJSEngine *)
    {
        Store *store = &Store::shared();
        QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
        return store;
    }
};
