#pragma once

#include "meeting/meeting_store.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The meetings store as the QML singleton `MeetingStore` of Parlio.Pages: every engine sees
// the one shared store (MeetingStore::shared()), which stays owned by C++. Views take the
// store they draw as a property typed `MeetingStore`, so a preview can hand them its own.
struct MeetingStoreForeign {
    Q_GADGET
    QML_FOREIGN(MeetingStore)
    QML_NAMED_ELEMENT(MeetingStore)
    QML_SINGLETON
public:
    static MeetingStore *create(QQmlEngine *, QJSEngine *)
    {
        MeetingStore *store = &MeetingStore::shared();
        QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
        return store;
    }
};
