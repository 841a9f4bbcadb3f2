#pragma once

#include "meeting/meeting_controller.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The meeting controller as the QML singleton `MeetingController` of Parlio.Pages, for the
// hub's root view to hand to the meetings pages: every engine sees the one controller
// (MeetingController::shared(), made by the composition root), which stays owned by C++.
struct MeetingControllerForeign {
    Q_GADGET
    QML_FOREIGN(MeetingController)
    QML_NAMED_ELEMENT(MeetingController)
    QML_SINGLETON
public:
    static MeetingController *create(QQmlEngine *, QJSEngine *)
    {
        MeetingController *controller = &MeetingController::shared();
        QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
        return controller;
    }
};
