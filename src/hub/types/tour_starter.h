#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace hub {

// What the hub view asks of the sidebar tour (`tour::SidebarTour`, in the pages above the
// hub): whether it is a preview, which never starts, and to start after a delay.
//
// QML: the property type `TourStarter` of Parlio.Hub.Types.
class TourStarter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar tour implements it")
    Q_PROPERTY(bool preview READ preview CONSTANT)
public:
    using QObject::QObject;

    virtual bool preview() const = 0;
    // Asks for the tour to begin `seconds` from now; the tour ignores the request when it
    // cannot run (a preview, demo mode) or a start is already pending.
    Q_INVOKABLE virtual void start(double seconds) = 0;
};

} // namespace hub
